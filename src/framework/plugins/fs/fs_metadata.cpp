/*
 * Answers questions about a path from the kernel's stat calls, without opening the file. The
 * existence check separates a missing entry from a failed lookup, and the full query turns one
 * statx result into a JSON object, its times passed through the millisecond conversion.
 */
#include "framework/plugins/fs/fs_metadata.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdint>

#include "framework/core/util/error.hpp"
#include "framework/core/util/system_error_text.hpp"

namespace fw {

namespace {

// Digits below a millisecond are cut off: 5 s and 250999999 ns give 5250. Nanoseconds count
// forward even before 1970, so -1 s and 500000000 ns give -500.
std::int64_t milliseconds(const struct statx_timestamp& time) {
  return time.tv_sec * 1000 + time.tv_nsec / 1000000;
}

}  // namespace

bool fs_exists(const std::filesystem::path& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) == 0) return true;
  // ENOTDIR means that a plain file stands where a folder is needed, as in `notes.txt/a`. A link
  // whose target is gone gives ENOENT and so counts as missing.
  if (errno == ENOENT || errno == ENOTDIR) return false;
  throw Error(system_error_text(errno));
}

Json fs_stat(const std::filesystem::path& path, bool follow_links) {
  struct statx info;
  int flags = AT_STATX_SYNC_AS_STAT | (follow_links ? 0 : AT_SYMLINK_NOFOLLOW);
  if (::statx(AT_FDCWD, path.c_str(), flags, STATX_BASIC_STATS | STATX_BTIME, &info) != 0)
    throw Error(system_error_text(errno));
  Json birthtime = nullptr;
  // The mask tells which fields were filled in; without this test an unset birthtime would pass
  // for a real time.
  if (info.stx_mask & STATX_BTIME) birthtime = milliseconds(info.stx_btime);
  // `readonly` looks at the write bits of owner, group and others, not at what this process may
  // do: 0444 gives true, 0644 false.
  return {
      {"isFile", S_ISREG(info.stx_mode)},
      {"isDirectory", S_ISDIR(info.stx_mode)},
      {"isSymlink", S_ISLNK(info.stx_mode)},
      {"size", info.stx_size},
      {"mtime", milliseconds(info.stx_mtime)},
      {"atime", milliseconds(info.stx_atime)},
      {"birthtime", birthtime},
      {"readonly", (info.stx_mode & 0222) == 0},
      {"mode", info.stx_mode},
      {"dev", static_cast<std::uint64_t>(makedev(info.stx_dev_major, info.stx_dev_minor))},
      {"ino", info.stx_ino},
      {"nlink", info.stx_nlink},
      {"uid", info.stx_uid},
      {"gid", info.stx_gid},
      {"rdev", static_cast<std::uint64_t>(makedev(info.stx_rdev_major, info.stx_rdev_minor))},
      {"blksize", info.stx_blksize},
      {"blocks", info.stx_blocks},
  };
}

}  // namespace fw
