#include "video/process/video_process_state.hpp"

namespace velmora {

void VideoProcessState::stop_encoder() noexcept {
  try {
    bool finishing = recording.with([](bool& flag) { return flag; });
    // The process slot stays locked through the stop so no new start can slip in between.
    {
      auto slot = process.lock();
      if (*slot) {
        (*slot)->stop(finishing);
        slot->reset();
      }
    }
    recording.with([](bool& flag) { flag = false; });
  } catch (...) {
    // Exit handling ignores the results of its own steps.
  }
}

}  // namespace velmora
