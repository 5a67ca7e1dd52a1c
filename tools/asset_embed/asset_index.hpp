#pragma once
#include <string_view>
#include <vector>

#include "framework/core/asset_table.hpp"

namespace asset_embed {

/// The open-addressing index fw::AssetTable::find_asset probes: a power-of-two number of slots,
/// at least twice the number of paths, so a lookup normally lands on its entry at once.
std::vector<fw::AssetIndexSlot> build_asset_index(const std::vector<std::string_view>& paths);

}  // namespace asset_embed
