#pragma once
#include <memory>
#include <mutex>
#include <optional>

#include "framework/core/util/guarded.hpp"
#include "video/mjpeg_server/frame_queue.hpp"

namespace velmora {

class MjpegServer;

/// The one running encoder child process.
class EncoderProcess {
 public:
  virtual ~EncoderProcess() = default;
  /// Ends the process and returns once it has ended; a recording is first asked to finish its
  /// file and given time to do so.
  virtual void stop(bool finish_recording) noexcept = 0;
};

/// Native capture state: the preview server, the running encoder and the recording flag, each
/// behind its own lock.
class VideoProcessState {
 public:
  fw::Guarded<std::shared_ptr<MjpegServer>> server;  // once created it stays until the application ends
  fw::Guarded<std::unique_ptr<EncoderProcess>> process;
  fw::Guarded<bool> recording{false};
  /// Held through a whole session start, so two starts never leave an encoder unreachable.
  std::mutex start_order;

  /// Stops the running encoder, if any, and returns once it has ended; the preview server and
  /// its latest frame stay. Never throws.
  void stop_encoder() noexcept;

  /// The preview server, started on first use. Throws fw::Error "internal lock error" or
  /// "Failed to start the local MJPEG server: <cause>".
  std::shared_ptr<MjpegServer> ensure_mjpeg_server();

  /// The last frame published during the run; nothing before the first one.
  std::optional<Frame> latest_frame();
};

}  // namespace velmora
