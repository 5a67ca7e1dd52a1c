#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "video/process/capture_session.hpp"

namespace velmora {

/// One capture device: its index ("0" for /dev/video0) and its name, as the listing gave them.
struct VideoDevice {
  std::string index;
  std::string name;
  bool operator==(const VideoDevice&) const = default;
};

/// The devices of FFmpeg's Video4Linux2 source listing, in listing order: after the
/// "Auto-detected sources for" header, each "/dev/video<N> [<name>]" line (a leading "*" marks
/// the default device). Other lines, and entries with an empty name, are skipped.
std::vector<VideoDevice> parse_v4l2_sources(std::string_view listing);

/// Runs the listing. Throws fw::Error "ffmpeg sidecar not available: <cause>" or
/// "Failed to run ffmpeg: <cause>".
std::vector<VideoDevice> list_capture_devices(const CaptureEnvironment& environment);

/// The index of the first listed device named exactly `name`. Throws the listing's texts, or
/// "Capture device \"<name>\" is no longer available -- re-scan devices in the Video tab."
std::string resolve_capture_device(const std::string& name, const CaptureEnvironment& environment);

}  // namespace velmora
