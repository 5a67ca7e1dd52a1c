/*
 * Builds the rule that serves saved dive videos, with is_trace_video_path deciding which files
 * match.
 */
#include "video/commands/dive_video_route.hpp"

#include "video/commands/recording_paths.hpp"

namespace velmora {

fw::ServedFileRule dive_video_rule() { return {{"video", "main"}, &is_trace_video_path, "video/mp4", "video"}; }

}  // namespace velmora
