#pragma once
#include <string>

#include "framework/core/util/json.hpp"

namespace fw {

/// `value` as compact JSON text. Strings from the system may hold bytes that are not UTF-8 (file
/// names); each such byte becomes U+FFFD instead of failing, so every reply and event has a text.
std::string json_text(const Json& value);

}  // namespace fw
