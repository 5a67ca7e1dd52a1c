#include "lib/run_events.hpp"

#include "framework/core/app.hpp"
#include "lib/program_modules.hpp"
#include "video/process/video_process_state.hpp"

namespace velmora {

void on_run_event(fw::App& app, fw::RunEvent event, const std::string& window) {
  if (event == fw::RunEvent::Exit) exit_program_modules(app);
  // Without this, a recording outlives its page: the encoder keeps writing into a file that the
  // reopened project's recovery moves. "q" and the usual wait leave the file whole.
  if (event == fw::RunEvent::PageLoaded && window == "main") {
    if (auto video = app.states().try_get<VideoProcessState>()) video->stop_encoder();
  }
}

}  // namespace velmora
