#include "bundle/parent_folders.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "framework/core/util/error.hpp"
#include "framework/core/util/system_error_text.hpp"

namespace velmora {

namespace {

bool is_folder(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// mkdir -p by hand: std::filesystem folds some failures into its own codes, and the page must see
// the system's errno.
void create_folder_chain(const std::filesystem::path& folder) {
  if (folder.empty() || is_folder(folder)) return;
  if (::mkdir(folder.c_str(), 0777) == 0) return;
  int code = errno;
  if (code == ENOENT && folder.has_parent_path() && folder.parent_path() != folder) {
    create_folder_chain(folder.parent_path());
    if (::mkdir(folder.c_str(), 0777) == 0) return;
    code = errno;
  }
  // Someone else made it in between.
  if (code == EEXIST && is_folder(folder)) return;
  throw fw::Error(fw::system_error_text(code));
}

}  // namespace

void create_parent_folders(const std::string& path) {
  create_folder_chain(std::filesystem::path(path).parent_path());
}

}  // namespace velmora
