#pragma once
#include <filesystem>

#include "framework/core/util/json.hpp"

namespace fw {

/// Whether something is at `path`, a link followed to what it points to. A missing entry or
/// folder on the way is false; any other failure throws Error with the system's text.
bool fs_exists(const std::filesystem::path& path);

/// What the page's `stat` and `lstat` answer: {isFile, isDirectory, isSymlink, size, mtime,
/// atime, birthtime, readonly, mode, dev, ino, nlink, uid, gid, rdev, blksize, blocks}; times are
/// milliseconds since 1970, birthtime null where the file system keeps none. Without
/// `follow_links` a link is described itself. Throws Error with the system's text.
Json fs_stat(const std::filesystem::path& path, bool follow_links);

}  // namespace fw
