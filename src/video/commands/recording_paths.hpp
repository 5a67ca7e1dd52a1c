#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace velmora {

/// Staging and recording files must be "velmora3-video-<uuid>.mp4" directly in `temp_dir` (the
/// temporary folder the page is given). Throws fw::Error naming the path otherwise, before
/// anything is created.
void check_staging_path(const std::string& path, const std::filesystem::path& temp_dir);

/// A recording's final place must be `<app_data>/projects/<id>/traces/<id>/video.mp4`, each id
/// one path segment other than "." and "..". Doubled "/" are accepted, and `app_data` is also
/// matched in its resolved form. Throws fw::Error naming the path otherwise.
void check_final_path(const std::string& path, const std::filesystem::path& app_data);

/// Whether `relative` is exactly "projects/<id>/traces/<id>/video.mp4": a saved dive video under
/// the data folder, each id one path segment other than "." and "..", nothing doubled.
bool is_trace_video_path(std::string_view relative);

}  // namespace velmora
