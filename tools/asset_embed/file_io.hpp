#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace asset_embed {

/// The whole file. Throws std::runtime_error.
std::string read_file(const std::filesystem::path& path);

/// Writes `content` unless the file already holds exactly that, so the build does not redo
/// what depends on it. Returns whether it wrote. Throws std::runtime_error.
bool write_if_changed(const std::filesystem::path& path, std::string_view content);

}  // namespace asset_embed
