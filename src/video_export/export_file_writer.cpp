/*
 * Writes a byte buffer to a file through POSIX calls and turns a failed call into an exception
 * with the system's text.
 */
#include "video_export/export_file_writer.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "framework/core/util/error.hpp"
#include "framework/core/util/system_error_text.hpp"
#include "framework/core/util/unique_fd.hpp"

namespace velmora {

namespace {

[[noreturn]] void fail(int code) { throw fw::Error(fw::system_error_text(code)); }

}  // namespace

void refuse_nul_in_export_path(const std::string& path) {
  // The system would see only the text before the NUL and write some other file.
  if (path.find('\0') != std::string::npos)
    throw fw::Error("Writing the export failed: the path contains a NUL character");
}

void write_export_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  refuse_nul_in_export_path(path);
  fw::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!fd) fail(errno);
  const std::uint8_t* data = bytes.data();
  std::size_t left = bytes.size();
  // write may take fewer bytes than offered: if 4 of 10 go out, the next call offers the last 6.
  // Empty input skips the loop and leaves an empty file.
  while (left > 0) {
    ssize_t put = ::write(fd.get(), data, left);
    if (put < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    data += put;
    left -= static_cast<std::size_t>(put);
  }
  // release() gives up ownership first, so fd's destructor cannot close the descriptor a second
  // time.
  if (::close(fd.release()) != 0 && errno != EINTR) fail(errno);
}

}  // namespace velmora
