/*
 * Serialises JSON on one line, leaving non-ASCII characters unescaped as UTF-8.
 */
#include "framework/core/bridge/json_text.hpp"

namespace fw {

std::string json_text(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace fw
