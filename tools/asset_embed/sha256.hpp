#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace asset_embed {

using Sha256 = std::array<std::uint8_t, 32>;

Sha256 sha256(std::string_view bytes);

/// "'sha256-<padded standard base64>'", the form a content-security policy lists.
std::string csp_script_hash(const Sha256& digest);

}  // namespace asset_embed
