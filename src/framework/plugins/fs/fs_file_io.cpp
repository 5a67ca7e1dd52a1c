#include "framework/plugins/fs/fs_file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "framework/core/util/error.hpp"
#include "framework/core/scopes/path_confinement.hpp"
#include "framework/core/util/system_error_text.hpp"

namespace fw {

namespace {

[[noreturn]] void fail() { throw Error(system_error_text(errno)); }

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // A close that fails can lose written data, so writers check it.
  void close_checked() {
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail();
  }

 private:
  int fd_;
};

Fd open_or_fail(const std::filesystem::path& path, int flags, mode_t mode = 0) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  if (fd < 0) fail();
  return Fd(fd);
}

void write_all(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      fail();
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

// Up to `size` bytes into `into`; 0 at the end of the file.
std::size_t read_some(int fd, std::uint8_t* into, std::size_t size) {
  for (;;) {
    ssize_t got = ::read(fd, into, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) fail();
  }
}

}  // namespace

std::vector<std::uint8_t> fs_read_bytes(const std::filesystem::path& path) {
  // Non-blocking, so a FIFO with no writer cannot hold the open; only a regular file is read.
  Fd fd = open_or_fail(path, O_RDONLY | O_NONBLOCK);
  require_regular_file(fd.get(), path.string());
  struct stat info;
  if (::fstat(fd.get(), &info) != 0) fail();
  if (S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    fail();
  }
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) fail();
  std::vector<std::uint8_t> bytes;
  // The size is a hint: the file may grow or shrink while it is read.
  bytes.reserve(S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) : 0);
  std::uint8_t chunk[64 * 1024];
  while (std::size_t got = read_some(fd.get(), chunk, sizeof chunk)) bytes.insert(bytes.end(), chunk, chunk + got);
  return bytes;
}

std::string fs_read_text(const std::filesystem::path& path) { return fs_text_of(fs_read_bytes(path)); }

std::string fs_text_of(const std::vector<std::uint8_t>& bytes) {
  std::size_t start = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
  return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
}

void fs_write_bytes(const std::filesystem::path& path, const void* data, std::size_t size, bool append, bool create) {
  int flags = O_WRONLY | (append ? O_APPEND : O_TRUNC) | (create ? O_CREAT : 0);
  Fd fd = open_or_fail(path, flags, 0666);
  write_all(fd.get(), static_cast<const std::uint8_t*>(data), size);
  fd.close_checked();
}

void fs_copy_file(const std::filesystem::path& from, const std::filesystem::path& to) {
  Fd source = open_or_fail(from, O_RDONLY);
  struct stat info;
  if (::fstat(source.get(), &info) != 0) fail();
  if (S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    fail();
  }
  // Opening the target truncates it, which would empty a file copied onto itself.
  struct stat existing;
  if (::stat(to.c_str(), &existing) == 0 && existing.st_dev == info.st_dev && existing.st_ino == info.st_ino)
    throw Error("Copying the file failed: " + from.string() + " and " + to.string() + " are the same file");
  Fd target = open_or_fail(to, O_WRONLY | O_CREAT | O_TRUNC, info.st_mode & 07777);
  std::uint8_t chunk[64 * 1024];
  while (std::size_t got = read_some(source.get(), chunk, sizeof chunk)) write_all(target.get(), chunk, got);
  // An existing target keeps its old mode through open, so it is set here.
  if (::fchmod(target.get(), info.st_mode & 07777) != 0) fail();
  target.close_checked();
}

void fs_rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) fail();
}

}  // namespace fw
