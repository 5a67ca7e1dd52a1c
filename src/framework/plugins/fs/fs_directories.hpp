#pragma once
#include <filesystem>

#include "framework/core/util/json.hpp"

namespace fw {

// Folder operations; each throws Error with the system's text ("<message> (os error N)").

/// With `recursive` the missing parents are made too and an existing folder is no error.
void fs_make_directory(const std::filesystem::path& path, bool recursive);
/// A file, a link (never what it points to) or an empty folder; with `recursive` a folder and
/// everything in it.
void fs_remove(const std::filesystem::path& path, bool recursive);
/// The entries of a folder sorted by name: {name, isDirectory, isFile, isSymlink}. A link is
/// described by what it points to, with isSymlink set.
Json fs_read_dir(const std::filesystem::path& path);

}  // namespace fw
