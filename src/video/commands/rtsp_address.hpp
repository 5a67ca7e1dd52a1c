#pragma once
#include <string>

namespace velmora {

/// Throws fw::Error unless `url` starts with "rtsp://" or "rtsps://" (either case): FFmpeg would
/// otherwise read local files ("file:", "concat:") or fetch other addresses for the page.
void require_rtsp_address(const std::string& url);

}  // namespace velmora
