#pragma once
#include <glib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fw {

/// The bytes of `text` as a GBytes, moved without a copy; the string is freed with it.
GBytes* gbytes_taking(std::string&& text);
GBytes* gbytes_taking(std::vector<std::uint8_t>&& bytes);

}  // namespace fw
