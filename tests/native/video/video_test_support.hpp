#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/core/process/child_process.hpp"
#include "framework/core/util/unique_fd.hpp"

namespace video_test {

/// The RTSP peer under tests/peers/rtsp, serving a live test pattern at rtsp://127.0.0.1:<port>/stream.
class RtspPeer {
 public:
  RtspPeer();
  ~RtspPeer();
  std::string url() const { return "rtsp://127.0.0.1:" + std::to_string(port_) + "/stream"; }

 private:
  std::unique_ptr<fw::ChildProcess> child_;
  int port_ = 0;
};

/// A folder holding "ffmpeg": a link to `program`. Removed afterwards.
class SidecarDir {
 public:
  explicit SidecarDir(const std::filesystem::path& program);
  ~SidecarDir();
  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

std::filesystem::path real_ffmpeg();
std::filesystem::path standin(const std::string& name);

/// A temporary folder, removed afterwards.
class TempDir {
 public:
  explicit TempDir(const std::filesystem::path& parent = "/tmp");
  ~TempDir();
  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

/// A fresh "velmora3-video-<uuid>.mp4" name.
std::string staging_name();

/// A TCP connection to 127.0.0.1:`port`, or an invalid descriptor.
fw::UniqueFd connect_loopback(std::uint16_t port);
/// Reads until `count` bytes arrived, the peer closed or `timeout` passed.
std::string read_bytes(int fd, std::size_t count, std::chrono::milliseconds timeout);

/// The duration ffprobe reports for `file`, or a negative number when it cannot read one.
double probe_duration(const std::filesystem::path& file);

}  // namespace video_test
