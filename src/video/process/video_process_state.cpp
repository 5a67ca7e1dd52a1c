#include "video/process/video_process_state.hpp"

#include "video/mjpeg_server/mjpeg_server.hpp"

namespace velmora {

void VideoProcessState::stop_encoder() noexcept {
  bool finishing = false;
  try {
    finishing = recording.with([](bool& flag) { return flag; });
  } catch (...) {
  }
  try {
    // The process slot stays locked through the stop so no new start can slip in between, and a
    // file command waiting on the slot sees the recording closed.
    auto slot = process.lock();
    if (*slot) {
      (*slot)->stop(finishing);
      slot->reset();
    }
  } catch (...) {
    // Exit handling ignores the results of its own steps.
  }
  try {
    recording.with([](bool& flag) { flag = false; });
  } catch (...) {
  }
}

std::shared_ptr<MjpegServer> VideoProcessState::ensure_mjpeg_server() {
  auto slot = server.lock();
  if (!*slot) *slot = MjpegServer::start();
  return *slot;
}

std::optional<Frame> VideoProcessState::latest_frame() {
  try {
    auto current = server.with([](auto& slot) { return slot; });
    if (!current) return std::nullopt;
    return current->latest_frame();
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace velmora
