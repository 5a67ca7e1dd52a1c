#include "framework/core/asset_table.hpp"

#include <brotli/decode.h>

#include "framework/core/util/error.hpp"

namespace fw {

namespace {

bool is_power_of_two(std::size_t n) { return n != 0 && (n & (n - 1)) == 0; }

}  // namespace

AssetTable::AssetTable(std::span<const AssetEntry> entries, std::span<const AssetIndexSlot> index,
                       std::span<const std::string_view> script_hashes)
    : entries_(entries), index_(index), script_hashes_(script_hashes) {
  // The lookup masks the hash with size - 1, which only works for powers of two.
  if ((!index.empty() && !is_power_of_two(index.size())) || index.size() < entries.size()) {
    throw Error("Creating the asset table failed: an index of " + std::to_string(index.size()) +
                " slots cannot hold " + std::to_string(entries.size()) + " entries");
  }
}

const AssetEntry* AssetTable::find_asset(std::string_view path) const noexcept {
  if (index_.empty()) return nullptr;
  const std::uint64_t hash = asset_path_hash(path);
  const std::size_t mask = index_.size() - 1;
  // Bounded by the slot count so a completely full index still ends.
  for (std::size_t probe = 0, i = hash & mask; probe < index_.size(); ++probe, i = (i + 1) & mask) {
    const AssetIndexSlot& slot = index_[i];
    if (slot.entry == kEmptyAssetSlot) return nullptr;
    if (slot.hash == hash && slot.entry < entries_.size() && entries_[slot.entry].path == path) {
      return &entries_[slot.entry];
    }
  }
  return nullptr;
}

std::optional<std::string> AssetTable::read_asset(std::string_view path) const {
  const AssetEntry* entry = find_asset(path);
  if (entry == nullptr) return std::nullopt;
  return decompress_asset(*entry);
}

const PageScriptHashes& AssetTable::page_script_hashes() const noexcept {
  static const PageScriptHashes empty;
  return empty;
}

std::string decompress_asset(const AssetEntry& entry) {
  std::string bytes(entry.size, '\0');
  std::size_t decoded_size = bytes.size();
  const BrotliDecoderResult result =
      BrotliDecoderDecompress(entry.compressed.size(), entry.compressed.data(), &decoded_size,
                              reinterpret_cast<std::uint8_t*>(bytes.data()));
  // A stream longer than the recorded size ends in an error here, as the buffer runs out.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded_size != entry.size) {
    throw Error("Reading asset " + std::string(entry.path) +
                " failed: the stored stream is damaged");
  }
  return bytes;
}

}  // namespace fw
