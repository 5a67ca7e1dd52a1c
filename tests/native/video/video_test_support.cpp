/*
 * Gives the video tests their surroundings: a live RTSP source in a child process, temporary
 * folders, recording names, a loopback client and a duration probe. The classes acquire in the
 * constructor and clean up in the destructor, so a test only has to keep the object in scope.
 * Failures while setting up throw, whereas the socket and probe helpers report theirs through the
 * value returned.
 */
#include "video_test_support.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <condition_variable>
#include <mutex>
#include <random>
#include <stdexcept>

namespace video_test {

std::filesystem::path real_ffmpeg() { return VELMORA_REAL_FFMPEG; }
std::filesystem::path standin(const std::string& name) { return std::filesystem::path(VELMORA_VIDEO_STANDINS) / name; }

RtspPeer::RtspPeer() {
  // Held through a shared_ptr because the output callback stays with the child and can run long
  // after this constructor has returned.
  struct Seen {
    std::mutex mutex;
    std::condition_variable changed;
    std::string out;
  };
  auto seen = std::make_shared<Seen>();
  fw::ChildOutput output;
  output.on_stdout = [seen](std::string_view chunk) {
    std::scoped_lock lock(seen->mutex);
    seen->out.append(chunk);
    seen->changed.notify_all();
  };
  child_ = std::make_unique<fw::ChildProcess>(
      fw::ChildProcess::spawn({"/usr/bin/python3", VELMORA_RTSP_PEER, real_ffmpeg().string()}, std::move(output)));
  std::unique_lock lock(seen->mutex);
  // The condition is tested under the lock, so a line that arrives before the wait begins is not
  // missed. Waiting for the newline keeps a port from being read while only some of its digits are
  // there.
  if (!seen->changed.wait_for(lock, std::chrono::seconds(15), [&] { return seen->out.find('\n') != std::string::npos; }))
    throw std::runtime_error("the RTSP peer did not start");
  // Takes the number after the first space: a line such as "port 8554" gives 8554, and stoi stops
  // at the newline.
  port_ = std::stoi(seen->out.substr(seen->out.find(' ') + 1));
}

RtspPeer::~RtspPeer() {
  // The end of its input is the peer's cue to leave by itself. Only if it is still there after 5 s
  // is it stopped.
  child_->close_stdin();
  if (!child_->wait_for(std::chrono::seconds(5))) child_->stop(std::chrono::milliseconds(500));
}

TempDir::TempDir(const std::filesystem::path& parent) {
  std::string pattern = (parent / "velmora-video-XXXXXX").string();
  // mkdtemp writes the chosen name over the X characters, so it needs the string's own buffer, and
  // pattern holds the real path afterwards.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
}

TempDir::~TempDir() {
  // With an error code remove_all does not throw on a file system error, which would end the
  // program if it left a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

// The environment variable set at the end applies to the whole test process and is inherited by
// children started later. It stays set after the folder is gone.
SidecarDir::SidecarDir(const std::filesystem::path& program) {
  std::string pattern = "/tmp/velmora-sidecar-XXXXXX";
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
  std::filesystem::create_symlink(program, dir_ / "ffmpeg");
  ::setenv("VELMORA_REAL_FFMPEG", real_ffmpeg().c_str(), 1);
}

SidecarDir::~SidecarDir() {
  std::error_code ignored;
  // Removes the link and not the program it points to, since remove_all does not follow symbolic
  // links.
  std::filesystem::remove_all(dir_, ignored);
}

std::string staging_name() {
  std::random_device device;
  std::mt19937_64 random(device());
  const char* hex = "0123456789abcdef";
  std::string uuid;
  for (int i = 0; i < 32; ++i) {
    // Dashes before digits 8, 12, 16 and 20 give groups of 8, 4, 4, 4 and 12. The digits are
    // purely random, with no version bits set.
    if (i == 8 || i == 12 || i == 16 || i == 20) uuid += '-';
    uuid += hex[random() % 16];
  }
  return "velmora3-video-" + uuid + ".mp4";
}

fw::UniqueFd connect_loopback(std::uint16_t port) {
  fw::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  // A failed socket call ends here too, because connect refuses the descriptor -1. The early
  // return closes a socket that was opened.
  if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return fw::UniqueFd();
  return fd;
}

std::string read_bytes(int fd, std::size_t count, std::chrono::milliseconds timeout) {
  std::string data;
  // One deadline covers the whole call, so a peer that sends a byte now and then cannot stretch
  // it.
  auto deadline = std::chrono::steady_clock::now() + timeout;
  char buffer[65536];
  while (data.size() < count) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
    // Asks for no more than is still missing, so bytes after count stay in the socket for the next
    // call.
    ssize_t got = ::recv(fd, buffer, std::min(sizeof buffer, count - data.size()), 0);
    if (got <= 0) break;
    data.append(buffer, static_cast<std::size_t>(got));
  }
  return data;
}

double probe_duration(const std::filesystem::path& file) {
  // ffprobe is expected beside the real ffmpeg. The options make it print the bare number, so
  // "2.500000" becomes 2.5, while empty output or "N/A" makes stod throw and gives -1.
  auto ffprobe = real_ffmpeg().parent_path() / "ffprobe";
  auto run = fw::run_to_completion({ffprobe.string(), "-v", "error", "-show_entries", "format=duration", "-of",
                                    "default=noprint_wrappers=1:nokey=1", file.string()});
  try {
    return std::stod(run.stdout_bytes);
  } catch (...) {
    return -1;
  }
}

}  // namespace video_test
