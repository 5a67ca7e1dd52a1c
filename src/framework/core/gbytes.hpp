#pragma once
#include <glib.h>

#include <string>

namespace fw {

/// The bytes of `text` as a GBytes, moved without a copy; the string is freed with it.
GBytes* gbytes_taking(std::string&& text);

}  // namespace fw
