/*
 * Copies, reads and writes whole files through raw descriptors, turning a failed system call into
 * a thrown fw::Error. Sources and destinations are opened by separate helpers, since only a source
 * may report a missing folder. Data then moves through read and write loops that cope with short
 * transfers and interrupted calls, and written files are closed explicitly so that a late error
 * still surfaces.
 */
#include "bundle/bundle_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "bundle/bundle_path_errors.hpp"
#include "bundle/parent_folders.hpp"
#include "framework/core/util/error.hpp"
#include "framework/core/scopes/path_confinement.hpp"
#include "framework/core/util/system_error_text.hpp"
#include "framework/core/util/unique_fd.hpp"

namespace velmora {

namespace {

constexpr std::size_t kChunk = 1 << 20;

[[noreturn]] void fail(int code) { throw fw::Error(fw::system_error_text(code)); }

// A folder opens fine for reading, so it is refused here with EISDIR, whose text carries no
// marker: the page must never take an existing folder for a missing file.
fw::UniqueFd open_source(const std::string& path) {
  refuse_nul_in_path(path);
  // Non-blocking, so a FIFO cannot hold the call before it is refused.
  fw::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  // errno is passed by value, so the stat that source_error_text may make cannot disturb it.
  if (!fd) throw fw::Error(source_error_text(errno, path));
  fw::require_regular_file(fd.get(), path);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) fail(errno);
  if (S_ISDIR(info.st_mode)) fail(EISDIR);
  return fd;
}

fw::UniqueFd open_destination(const std::string& path, int flags) {
  fw::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0666));
  if (!fd) fail(errno);
  return fd;
}

// Returns 0 only at end of file (callers pass a non-empty buffer), so both read loops use 0 as
// their stop; a signal merely repeats the read.
std::size_t read_some(int fd, std::uint8_t* into, std::size_t size) {
  for (;;) {
    ssize_t got = ::read(fd, into, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) fail(errno);
  }
}

void write_all(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    ssize_t put = ::write(fd, data, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    // A write may take only part of the data: if 4096 of 1048576 bytes go out, the next round
    // starts 4096 further on with 1044480 left.
    data += put;
    size -= static_cast<std::size_t>(put);
  }
}

void close_checked(fw::UniqueFd fd) {
  // Released first, so the destructor cannot close the same number again. EINTR is not retried:
  // Linux has already freed the descriptor, and another thread may hold that number by then.
  if (::close(fd.release()) != 0 && errno != EINTR) fail(errno);
}

// Compares device and inode, not path text, so a hard link or symlink to the source is recognised
// too.
bool same_file(int a, int b) {
  struct stat sa {}, sb {};
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

void copy_bundle_file(const std::string& from, const std::string& to) {
  refuse_nul_in_path(from);
  refuse_nul_in_path(to);
  create_parent_folders(to);
  fw::UniqueFd source = open_source(from);
  // Opened without truncation first: copying a file onto itself must not empty it.
  fw::UniqueFd destination = open_destination(to, 0);
  if (same_file(source.get(), destination.get())) return;
  if (::ftruncate(destination.get(), 0) != 0) fail(errno);
  std::vector<std::uint8_t> buffer(kChunk);
  while (std::size_t got = read_some(source.get(), buffer.data(), buffer.size()))
    write_all(destination.get(), buffer.data(), got);
  close_checked(std::move(destination));
}

std::vector<std::uint8_t> read_bundle_file(const std::string& path) {
  fw::UniqueFd source = open_source(path);
  std::vector<std::uint8_t> bytes;
  struct stat info {};
  // The size is only a hint for the allocation; the loop below reads until end of file, so a file
  // that grows or shrinks meanwhile is still handled.
  if (::fstat(source.get(), &info) == 0 && S_ISREG(info.st_mode)) bytes.reserve(static_cast<std::size_t>(info.st_size));
  std::size_t filled = 0;
  for (;;) {
    // Keeps at least 262144 bytes free per read. A 10-byte file gets a 1048576-byte buffer, reads
    // 10, then 0, and is cut back to 10 at the end.
    if (bytes.size() - filled < kChunk / 4) bytes.resize(filled + kChunk);
    std::size_t got = read_some(source.get(), bytes.data() + filled, bytes.size() - filled);
    if (got == 0) break;
    filled += got;
  }
  bytes.resize(filled);
  return bytes;
}

void write_bundle_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  refuse_nul_in_path(path);
  create_parent_folders(path);
  fw::UniqueFd destination = open_destination(path, O_TRUNC);
  write_all(destination.get(), bytes.data(), bytes.size());
  close_checked(std::move(destination));
}

}  // namespace velmora
