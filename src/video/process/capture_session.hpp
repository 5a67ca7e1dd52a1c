#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "video/process/ffmpeg_args.hpp"
#include "video/process/video_process_state.hpp"

namespace velmora {

/// Where the encoder program lives and how long a recording may take to report its first frame.
struct CaptureEnvironment {
  std::filesystem::path sidecar_dir;  // the folder holding "ffmpeg"
  std::chrono::milliseconds start_timeout{10'000};
};

/// The program's own environment: the ffmpeg beside the executable.
CaptureEnvironment default_capture_environment();

struct SessionResult {
  std::uint16_t port;
  std::optional<double> recording_started_at_ms;
};

/// Stops whatever runs, then starts the encoder on `source`: the preview always, and with
/// `recording_path` the MP4 file too. A preview returns at once; a recording returns once the
/// encoder reported its first "frame=". Starts are serialised. Throws fw::Error with the
/// failure texts of the capture feature.
SessionResult start_capture_session(VideoProcessState& state, const VideoSource& source,
                                    const std::optional<std::string>& recording_path,
                                    const CaptureEnvironment& environment);

/// A recording start; its result always carries the start time.
SessionResult start_recording(VideoProcessState& state, const VideoSource& source, const std::string& recording_path,
                              const CaptureEnvironment& environment);

inline constexpr const char* kStartNotConfirmedText =
    "ffmpeg did not confirm it started encoding within 10 seconds -- check the source URL/device.";

}  // namespace velmora
