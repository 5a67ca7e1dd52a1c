#pragma once
#include "framework/core/window_config.hpp"

namespace fw {
class App;
}

namespace velmora {

/// The event the main page receives in serve mode, where the host has no windows of its own to
/// open: the page opens the video page itself. Payload {"label": "video", "url": "video.html"}.
inline constexpr const char* kOpenWindowRequestEvent = "velmora://open-window";

/// The video window as the command creates it: its page from the runtime configuration, then
/// the command's own title and sizes, every other setting at the framework's default.
fw::WindowConfig video_window_config(const fw::App& app);

/// Creates the "video" window once; a second call creates nothing. Call from a task thread: the
/// window is made on the loop thread and this returns once it exists. Throws fw::Error
/// "Failed to open the video window: <cause>".
void open_video_window(fw::App& app);

}  // namespace velmora
