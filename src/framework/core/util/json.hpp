#pragma once
#include <nlohmann/json.hpp>

namespace fw {
/// Replies keep their keys in the order they were written.
using Json = nlohmann::ordered_json;
}  // namespace fw
