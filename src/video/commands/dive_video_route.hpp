#pragma once
#include "framework/core/served_files/served_file.hpp"

namespace velmora {

/// Saved dive videos stream to the video window, and to the main one, from their own origin:
/// only "projects/<id>/traces/<id>/video.mp4" under the data folder.
fw::ServedFileRule dive_video_rule();

}  // namespace velmora
