/*
 * Builds a hash table with linear probing that leads from an asset path's hash to its position in
 * the given list.
 */
#include "asset_index.hpp"

#include <bit>
#include <cstdint>

namespace asset_embed {

std::vector<fw::AssetIndexSlot> build_asset_index(const std::vector<std::string_view>& paths) {
  if (paths.empty()) return {};
  // Three paths give bit_ceil(6) = 8 slots and mask 7. At least half the slots stay empty, so
  // probing always ends.
  std::vector<fw::AssetIndexSlot> slots(std::bit_ceil(2 * paths.size()),
                                        fw::AssetIndexSlot{0, fw::kEmptyAssetSlot});
  const std::size_t mask = slots.size() - 1;
  for (std::size_t entry = 0; entry < paths.size(); ++entry) {
    const std::uint64_t hash = fw::asset_path_hash(paths[entry]);
    std::size_t i = hash & mask;
    while (slots[i].entry != fw::kEmptyAssetSlot) i = (i + 1) & mask;
    slots[i] = {hash, static_cast<std::uint32_t>(entry)};
  }
  return slots;
}

}  // namespace asset_embed
