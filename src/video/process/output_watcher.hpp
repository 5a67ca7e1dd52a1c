#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "video/mjpeg_server/jpeg_splitter.hpp"
#include "video/process/start_signal.hpp"

namespace velmora {

class MjpegServer;

/// Follows one encoder's output: standard output is cut into JPEG frames and published;
/// standard error is searched for the first "frame=" while a recording waits for its start time.
/// Called on the child's reader thread, one call at a time.
class OutputWatcher {
 public:
  /// The tail is cut to its last kKeptTail bytes once it holds kTailLimit bytes.
  static constexpr std::size_t kTailLimit = 4097;
  static constexpr std::size_t kKeptTail = 256;

  OutputWatcher(std::shared_ptr<MjpegServer> server, std::shared_ptr<StartSignal> signal)
      : server_(std::move(server)), signal_(std::move(signal)) {}

  void on_stdout(std::string_view chunk);
  void on_stderr(std::string_view chunk);
  /// The output has ended: a recording still waiting fails at once.
  void on_end();

  const std::string& tail() const { return tail_; }

 private:
  std::shared_ptr<MjpegServer> server_;
  std::shared_ptr<StartSignal> signal_;  // held only until the start time is sent
  JpegCarry carry_;
  std::string tail_;
};

/// Wall-clock milliseconds since the Unix epoch, with a fraction; 0 before the epoch.
double wall_clock_ms();

}  // namespace velmora
