/*
 * Turns a source and an optional file path into a running encoder child process owned by the
 * shared state. The encoder's standard output feeds the preview server through an OutputWatcher,
 * and for a recording its standard error also drives a StartSignal that the starting thread waits
 * on. The previous encoder is stopped before any of this, so a failed start does not bring it
 * back.
 */
#include "video/process/capture_session.hpp"

#include <mutex>

#include "framework/core/scopes/app_paths.hpp"
#include "framework/core/process/child_process.hpp"
#include "framework/core/util/system_error_text.hpp"
#include "video/mjpeg_server/mjpeg_server.hpp"
#include "video/process/ffmpeg_encoder.hpp"
#include "video/process/output_watcher.hpp"

namespace velmora {

CaptureEnvironment default_capture_environment() { return CaptureEnvironment{fw::executable_dir()}; }

SessionResult start_capture_session(VideoProcessState& state, const VideoSource& source,
                                    const std::optional<std::string>& recording_path,
                                    const CaptureEnvironment& environment) {
  // Held until return, including the wait for the first frame, so a second start cannot replace
  // this encoder while its own start is still unconfirmed.
  std::unique_lock order(state.start_order);
  state.stop_encoder();
  auto server = state.ensure_mjpeg_server();

  if (recording_path) {
    auto parent = std::filesystem::path(*recording_path).parent_path();
    std::error_code error;
    // A bare file name such as "dive.mp4" has an empty parent and needs no directory.
    if (!parent.empty()) std::filesystem::create_directories(parent, error);
    if (error) throw fw::Error("Failed to create recording directory: " + fw::system_error_text(error.value()));
  }
  std::vector<std::string> argv;
  try {
    argv.push_back(fw::resolve_sidecar("ffmpeg", environment.sidecar_dir).string());
  } catch (const fw::Error& e) {
    throw fw::Error(std::string("ffmpeg sidecar not available: ") + e.what());
  }
  auto args = ffmpeg_session_args(source, recording_path ? &*recording_path : nullptr);
  argv.insert(argv.end(), args.begin(), args.end());

  auto signal = std::make_shared<StartSignal>();
  // A null signal makes the watcher ignore standard error, which a preview has no use for. The
  // three callbacks below share ownership of the watcher, so it lives as long as they do.
  auto watcher = std::make_shared<OutputWatcher>(server, recording_path ? signal : nullptr);
  fw::ChildOutput output;
  output.on_stdout = [watcher](std::string_view chunk) { watcher->on_stdout(chunk); };
  output.on_stderr = [watcher](std::string_view chunk) { watcher->on_stderr(chunk); };
  output.on_exit = [watcher](const fw::ExitStatus&) { watcher->on_end(); };
  std::unique_ptr<EncoderProcess> encoder;
  try {
    encoder = std::make_unique<FfmpegEncoder>(fw::ChildProcess::spawn(argv, std::move(output)), recording_path);
  } catch (const fw::Error& e) {
    throw fw::Error(std::string("Failed to start ffmpeg: ") + e.what());
  }
  // Ownership moves to the shared state before the wait below, so the encoder can outlive this
  // call.
  state.process.with([&](auto& slot) { slot = std::move(encoder); });
  try {
    state.recording.with([&](bool& flag) { flag = recording_path.has_value(); });
  } catch (...) {
    // A poisoned flag is left as it was.
  }

  if (!recording_path) return SessionResult{server->port(), std::nullopt};
  auto started = signal->wait_for(environment.start_timeout);
  if (!started) {
    // Without a reported start the encoder is stopped before the throw, so that a failed start
    // does not leave it recording.
    state.stop_encoder();
    throw fw::Error(kStartNotConfirmedText);
  }
  return SessionResult{server->port(), started};
}

SessionResult start_recording(VideoProcessState& state, const VideoSource& source, const std::string& recording_path,
                              const CaptureEnvironment& environment) {
  auto result = start_capture_session(state, source, recording_path, environment);
  if (!result.recording_started_at_ms)
    throw fw::Error("internal error: recording started but no start timestamp was captured");
  return result;
}

}  // namespace velmora
