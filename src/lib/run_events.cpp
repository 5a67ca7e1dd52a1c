#include "lib/run_events.hpp"

#include "framework/core/app.hpp"
#include "video/process/video_process_state.hpp"

namespace velmora {

void on_run_event(fw::App& app, fw::RunEvent event) {
  if (event != fw::RunEvent::Exit) return;
  if (auto video = app.states().try_get<VideoProcessState>()) video->stop_encoder();
}

}  // namespace velmora
