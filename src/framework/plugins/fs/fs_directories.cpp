/*
 * Creates, removes and lists folders with POSIX calls and turns a failed operation into an Error
 * with the system's text. Later calls can overwrite errno, so it is saved or passed to fail()
 * right after the failure. The public functions share no state and can be called in any order.
 */
#include "framework/plugins/fs/fs_directories.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "framework/core/util/error.hpp"
#include "framework/core/util/system_error_text.hpp"

namespace fw {

namespace {

[[noreturn]] void fail(int code = errno) { throw Error(system_error_text(code)); }

bool is_directory(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

struct Entry {
  std::string name;
  bool directory = false, file = false, link = false;
};

}  // namespace

void fs_make_directory(const std::filesystem::path& path, bool recursive) {
  if (::mkdir(path.c_str(), 0777) == 0) return;
  int error = errno;
  if (recursive) {
    // As `mkdir -p`: the parents first, and a folder already there is no error. The failure
    // reported is the one for the path asked for, as the system words it.
    if (error == EEXIST && is_directory(path.string())) return;
    // With only "/a" present, "/a/b/c" fails with ENOENT, the recursion makes "/a/b", and "/a/b/c"
    // is tried again. Comparing parent with path ends the recursion at a root.
    std::filesystem::path parent = path.lexically_normal().parent_path();
    if (error == ENOENT && parent != path && !parent.empty()) {
      fs_make_directory(parent, true);
      if (::mkdir(path.c_str(), 0777) == 0) return;
      error = errno;
      // The folder may exist by now: for "/a/b/" the parent step has already made "/a/b", and
      // another process may do the same.
      if (error == EEXIST && is_directory(path.string())) return;
    }
  }
  fail(error);
}

void fs_remove(const std::filesystem::path& path, bool recursive) {
  struct stat info;
  // lstat looks at the link itself, so a link to a folder is unlinked and its target stays.
  if (::lstat(path.c_str(), &info) != 0) fail();
  if (!S_ISDIR(info.st_mode)) {
    if (::unlink(path.c_str()) != 0) fail();
    return;
  }
  if (!recursive) {
    if (::rmdir(path.c_str()) != 0) fail();
    return;
  }
  // remove_all never follows a link inside the folder.
  std::error_code error;
  std::filesystem::remove_all(path, error);
  if (error) fail(error.value());
}

Json fs_read_dir(const std::filesystem::path& path) {
  DIR* dir = ::opendir(path.c_str());
  if (!dir) fail();
  std::vector<Entry> entries;
  int error = 0;
  for (;;) {
    // readdir returns null both at the end and on failure; only errno tells them apart, so it is
    // cleared before each call.
    errno = 0;
    dirent* item = ::readdir(dir);
    if (!item) {
      error = errno;
      break;
    }
    std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    Entry entry{name};
    struct stat info;
    std::string full = (path / name).string();
    if (::lstat(full.c_str(), &info) == 0) {
      entry.link = S_ISLNK(info.st_mode);
      // A dangling link is neither a file nor a folder.
      if (entry.link && ::stat(full.c_str(), &info) != 0) info.st_mode = S_IFLNK;
      // For a link that resolves, info now describes the target, so a link to a folder reports
      // both isDirectory and isSymlink.
      entry.directory = S_ISDIR(info.st_mode);
      entry.file = S_ISREG(info.st_mode);
    }
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  if (error) fail(error);
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  Json list = Json::array();
  for (const auto& entry : entries)
    list.push_back(
        {{"name", entry.name}, {"isDirectory", entry.directory}, {"isFile", entry.file}, {"isSymlink", entry.link}});
  return list;
}

}  // namespace fw
