/*
 * Words path failures so that the page can tell a missing file from a missing folder, and rejects
 * paths that C calls would cut short.
 */
#include "bundle/bundle_path_errors.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "framework/core/util/error.hpp"
#include "framework/core/util/system_error_text.hpp"

namespace velmora {

namespace {

// Windows' "path not found"; Linux has no errno of its own for it (3 is ESRCH there).
constexpr int kMissingFolderCode = 3;

bool parent_is_missing(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A bare file name has no parent to miss, so it keeps code 2.
  if (parent.empty()) return false;
  struct stat info {};
  return ::stat(parent.c_str(), &info) != 0 && errno == ENOENT;
}

}  // namespace

std::string source_error_text(int code, const std::string& source) {
  // For "a/b/c.txt", an absent "a/b" gives 3, while an existing "a/b" without the file gives 2.
  if (code == ENOENT && parent_is_missing(source))
    return "No such file or directory (os error " + std::to_string(kMissingFolderCode) + ")";
  return fw::system_error_text(code);
}

void refuse_nul_in_path(const std::string& path) {
  if (path.find('\0') != std::string::npos)
    throw fw::Error("Opening the file failed: the path contains a NUL character");
}

}  // namespace velmora
