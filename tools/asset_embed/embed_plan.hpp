#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "dist_walk.hpp"
#include "framework/core/asset_table.hpp"

namespace asset_embed {

struct PlannedEntry {
  std::string path;
  std::size_t offset = 0;  // of its stream in the blob
  std::size_t length = 0;  // of its stream
  std::size_t size = 0;    // of the file
};

/// Everything the generated sources hold.
struct EmbedPlan {
  std::vector<PlannedEntry> entries;      // in walk order
  std::string blob;                       // every distinct stream, once
  std::size_t stream_count = 0;
  std::vector<std::string> script_hashes;  // one per ".js" entry, in walk order
  std::vector<fw::AssetIndexSlot> index;
};

/// Reads and compresses the files; entries with identical bytes share one stream.
/// Throws std::runtime_error.
EmbedPlan plan_embedding(const std::vector<DistFile>& files);

}  // namespace asset_embed
