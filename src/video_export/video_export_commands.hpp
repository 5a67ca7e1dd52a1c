#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "command_kit/command_declaration.hpp"
#include "command_kit/feature_module.hpp"
#include "command_kit/main_window_only.hpp"

namespace velmora {

struct WriteExportFileArgs {
  fw::App& app;
  std::string caller;
  std::string path;
  std::vector<std::uint8_t> bytes;
};
inline constexpr auto write_export_file =
    declare_admitted<WriteExportFileArgs>("write_export_file", CommandMode::Quick, main_window_only, fields::App{},
                                         fields::CallerLabel{}, fields::Text{"path"}, fields::Bytes{"bytes"});

struct ProbeVideoEncoderArgs {
  fw::App& app;
};
inline constexpr auto probe_video_encoder =
    declare<ProbeVideoEncoderArgs>("probe_video_encoder", CommandMode::Task, fields::App{});

struct EncodeVideoFromFramesArgs {
  fw::App& app;
  std::string caller;
  std::string frames_dir;
  std::uint32_t fps;
  std::string output_path;
};
inline constexpr auto encode_video_from_frames =
    declare_admitted<EncodeVideoFromFramesArgs>("encode_video_from_frames", CommandMode::Task, main_window_only,
                                                fields::App{}, fields::CallerLabel{}, fields::Text{"framesDir"}, fields::Count{"fps"}, fields::Text{"outputPath"});

/// `write_export_file`, `probe_video_encoder` and `encode_video_from_frames`. The probe result
/// they remember lives as long as the commands, that is the whole run.
std::vector<Command> video_export_commands();
/// The feature as the program's start-up takes it.
FeatureModule video_export_module();

}  // namespace velmora
