/*
 * Reads whole files and replaces them only when their content differs, turning failures into
 * exceptions that name the path.
 */
#include "file_io.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace asset_embed {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string() + ": " + std::strerror(errno));
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("cannot read " + path.string());
  return content;
}

bool write_if_changed(const fs::path& path, std::string_view content) {
  std::error_code error;
  // Comparing sizes first spares reading a file that cannot match. A missing file fails the first
  // test and goes straight to writing.
  if (fs::is_regular_file(path, error) && fs::file_size(path, error) == content.size() &&
      read_file(path) == content) {
    return false;
  }
  // Written beside and renamed, so an interrupted run never leaves half a file behind.
  const fs::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) {
      throw std::runtime_error("cannot create " + temporary.string() + ": " +
                               std::strerror(errno));
    }
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Closing flushes the buffer, so a late write error, such as a full disk, shows in the stream
    // state before the rename can replace the old file.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + temporary.string());
  }
  // The temporary file lies in the same folder, so the rename stays within one file system.
  fs::rename(temporary, path, error);
  if (error) throw std::runtime_error("cannot replace " + path.string() + ": " + error.message());
  return true;
}

}  // namespace asset_embed
