#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

/// One file of the built page: its path ("/index.html") and its bytes as one Brotli stream.
/// Entries with identical contents point at the same stream.
struct AssetEntry {
  std::string_view path;
  std::span<const std::uint8_t> compressed;
  std::size_t size = 0;  // bytes once decompressed, so a read allocates once
};

/// A slot of the build-time hash index (open addressing, linear probing).
struct AssetIndexSlot {
  std::uint64_t hash = 0;
  std::uint32_t entry = 0;  // position in the entry list, or kEmptyAssetSlot
};

inline constexpr std::uint32_t kEmptyAssetSlot = 0xffffffffu;

/// FNV-1a (64 bit). The generator and the lookup must agree on it, so it lives here.
constexpr std::uint64_t asset_path_hash(std::string_view path) noexcept {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (char c : path) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

/// Page path -> hashes of its inline scripts, for a content-security policy.
using PageScriptHashes = std::map<std::string, std::vector<std::string>, std::less<>>;

/// The read-only table of the page's files, compiled into the program. It only views data with
/// static storage (the generated arrays and the embedded blob), so copies are cheap and any
/// number of threads may read it at once.
class AssetTable {
 public:
  AssetTable() noexcept = default;
  /// `index` must hold a power-of-two number of slots, at least one per entry (none when there
  /// are no entries). Throws Error otherwise.
  AssetTable(std::span<const AssetEntry> entries, std::span<const AssetIndexSlot> index,
             std::span<const std::string_view> script_hashes);

  /// The entry stored under exactly `path` (case-sensitive, no normalisation), or nullptr.
  const AssetEntry* find_asset(std::string_view path) const noexcept;

  /// The file's bytes, decompressed into a new buffer on every call; nullopt when absent.
  /// Throws Error when the stored stream is damaged.
  std::optional<std::string> read_asset(std::string_view path) const;

  std::span<const AssetEntry> entries() const noexcept { return entries_; }

  /// "'sha256-<base64>'" of every ".js" file, in the order the build walked the page folder.
  std::span<const std::string_view> script_hashes() const noexcept { return script_hashes_; }

  /// Empty: the pages carry no inline script.
  const PageScriptHashes& page_script_hashes() const noexcept;

 private:
  std::span<const AssetEntry> entries_;
  std::span<const AssetIndexSlot> index_;
  std::span<const std::string_view> script_hashes_;
};

/// Decompresses one entry's stream. Throws Error when the stream is damaged or its length does
/// not match the recorded size.
std::string decompress_asset(const AssetEntry& entry);

}  // namespace fw
