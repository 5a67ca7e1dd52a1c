/*
 * Lists a folder tree recursively in an order that does not depend on the file system, building
 * each file's "/"-separated asset path on the way down.
 */
#include "dist_walk.hpp"

#include <algorithm>
#include <stdexcept>

namespace asset_embed {

namespace fs = std::filesystem;

namespace {

// Changes A to Z only; the bytes of non-ASCII names stay as they are.
std::string ascii_lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

void walk_folder(const fs::path& folder, const std::string& asset_prefix,
                 std::vector<DistFile>& files) {
  struct Child {
    std::string sort_key;
    std::string name;
    fs::directory_entry entry;
  };
  // Directory iteration has no specified order, so a folder is collected whole and sorted before
  // anything is emitted.
  std::vector<Child> children;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    // Braced initializers run left to right, so the key is made from the name before the name is
    // moved away.
    children.push_back({ascii_lower(name), std::move(name), entry});
  }
  // The raw name breaks ties so "A.js" and "a.js" keep a fixed order.
  std::sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
    return a.sort_key != b.sort_key ? a.sort_key < b.sort_key : a.name < b.name;
  });
  for (const Child& child : children) {
    const std::string asset_path = asset_prefix + "/" + child.name;
    if (child.entry.is_directory()) {
      walk_folder(child.entry.path(), asset_path, files);
    } else if (child.entry.is_regular_file()) {
      files.push_back({asset_path, child.entry.path()});
    }
  }
}

}  // namespace

std::vector<DistFile> walk_dist(const fs::path& root) {
  if (!fs::is_directory(root)) throw std::runtime_error(root.string() + " is not a folder");
  std::vector<DistFile> files;
  // The empty prefix gives top-level files paths such as "/index.html".
  walk_folder(root, "", files);
  return files;
}

}  // namespace asset_embed
