#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace asset_embed {

struct DistFile {
  std::string asset_path;            // "/assets/main.js"
  std::filesystem::path source_path;
};

/// Every regular file under `root`, each folder's names sorted regardless of letter case and
/// sub-folders visited at their place in that order. Throws std::runtime_error.
std::vector<DistFile> walk_dist(const std::filesystem::path& root);

}  // namespace asset_embed
