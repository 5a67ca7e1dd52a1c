#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace asset_embed {

/// Each input as one standard Brotli stream (RFC 7932), compressed on all cores.
/// Throws std::runtime_error.
std::vector<std::string> compress_all(const std::vector<std::string_view>& inputs);

}  // namespace asset_embed
