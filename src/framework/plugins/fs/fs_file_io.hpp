#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fw {

// Plain file operations; each throws Error with the system's text ("<message> (os error N)").

std::vector<std::uint8_t> fs_read_bytes(const std::filesystem::path& path);
/// The file as UTF-8 text without a leading byte-order mark.
std::string fs_read_text(const std::filesystem::path& path);
/// `bytes` as that text: without a leading byte-order mark.
std::string fs_text_of(const std::vector<std::uint8_t>& bytes);
/// Replaces the file's content, or adds to its end with `append`; without `create` the file must
/// already exist.
void fs_write_bytes(const std::filesystem::path& path, const void* data, std::size_t size, bool append, bool create);
/// Copies the content and permission bits of a file over `to`.
void fs_copy_file(const std::filesystem::path& from, const std::filesystem::path& to);
void fs_rename(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace fw
