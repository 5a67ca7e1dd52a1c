#pragma once
#include <memory>

#include "framework/core/guarded.hpp"

namespace velmora {

class MjpegServer;

/// The one running encoder child process.
class EncoderProcess {
 public:
  virtual ~EncoderProcess() = default;
  /// Ends the process; a recording is first asked to finish its file.
  virtual void stop(bool finish_recording) noexcept = 0;
};

/// Native capture state: the preview server, the running encoder and the recording flag, each
/// behind its own lock.
class VideoProcessState {
 public:
  fw::Guarded<std::shared_ptr<MjpegServer>> server;  // once created it stays until the process ends
  fw::Guarded<std::unique_ptr<EncoderProcess>> process;
  fw::Guarded<bool> recording{false};

  /// Stops the running encoder, if any; the preview server keeps running. Never throws.
  void stop_encoder() noexcept;
};

}  // namespace velmora
