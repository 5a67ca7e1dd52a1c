/*
 * Declares the video commands, each as an argument struct and a constant giving the command's
 * name, its mode and the fields that fill the struct. The field descriptors stand in the same
 * order as the struct's members, so change the two together. The handlers are attached in
 * video_commands(), and video_module() hands the result to the program's start-up.
 */
#pragma once
#include <string>
#include <vector>

#include "command_kit/command_declaration.hpp"
#include "command_kit/feature_module.hpp"
#include "video/process/video_process_state.hpp"

namespace velmora {

using VideoStateRef = fields::StateOf<VideoProcessState>;

// Holds a reference, not a copy, so the arguments must not outlive the managed state.
struct VideoStopArgs {
  VideoProcessState& state;
};
// Stopping waits for the encoder's own exit, so it runs as a task.
inline constexpr auto video_stop = declare<VideoStopArgs>("video_stop", CommandMode::Task, VideoStateRef{});

struct VideoGrabFrameArgs {
  VideoProcessState& state;
};
// The one Quick command: its handler just copies out the latest frame, with no encoder to start or
// stop.
inline constexpr auto video_grab_frame =
    declare<VideoGrabFrameArgs>("video_grab_frame", CommandMode::Quick, VideoStateRef{});

struct VideoFinalizeRecordingArgs {
  std::string staging_path;
  std::string final_path;
};
// Runs as a task because the move waits for the encoder and then sleeps until the file has been
// still. Both members are strings, so the compiler would not notice the two being swapped.
inline constexpr auto video_finalize_recording = declare<VideoFinalizeRecordingArgs>(
    "video_finalize_recording", CommandMode::Task, fields::Text{"stagingPath"}, fields::Text{"finalPath"});

struct VideoDiscardStagedRecordingArgs {
  std::string staging_path;
};
// A task as well, since discarding also waits for an encoder that is still closing the file.
inline constexpr auto video_discard_staged_recording = declare<VideoDiscardStagedRecordingArgs>(
    "video_discard_staged_recording", CommandMode::Task, fields::Text{"stagingPath"});

struct VideoListAvfoundationDevicesArgs {
  fw::App& app;
};
inline constexpr auto video_list_avfoundation_devices =
    declare<VideoListAvfoundationDevicesArgs>("video_list_avfoundation_devices", CommandMode::Task, fields::App{});

struct VideoStartRtspPreviewArgs {
  fw::App& app;
  VideoProcessState& state;
  std::string url;
};
inline constexpr auto video_start_rtsp_preview = declare<VideoStartRtspPreviewArgs>(
    "video_start_rtsp_preview", CommandMode::Task, fields::App{}, VideoStateRef{}, fields::Text{"url"});

// `app` supplies the temporary folder that `recording_path` is checked against.
struct VideoStartRtspRecordingArgs {
  fw::App& app;
  VideoProcessState& state;
  std::string url;
  std::string recording_path;
};
inline constexpr auto video_start_rtsp_recording =
    declare<VideoStartRtspRecordingArgs>("video_start_rtsp_recording", CommandMode::Task, fields::App{},
                                         VideoStateRef{}, fields::Text{"url"}, fields::Text{"recordingPath"});

// The device is chosen by name, which is resolved again at each start; the index from the device
// listing is not accepted.
struct VideoStartAvfoundationPreviewArgs {
  fw::App& app;
  VideoProcessState& state;
  std::string device_name;
};
inline constexpr auto video_start_avfoundation_preview = declare<VideoStartAvfoundationPreviewArgs>(
    "video_start_avfoundation_preview", CommandMode::Task, fields::App{}, VideoStateRef{}, fields::Text{"deviceName"});

// `recording_path` is the staging file, not the final place: video_finalize_recording moves it
// there later, after the same staging check.
struct VideoStartAvfoundationRecordingArgs {
  fw::App& app;
  VideoProcessState& state;
  std::string device_name;
  std::string recording_path;
};
inline constexpr auto video_start_avfoundation_recording = declare<VideoStartAvfoundationRecordingArgs>(
    "video_start_avfoundation_recording", CommandMode::Task, fields::App{}, VideoStateRef{}, fields::Text{"deviceName"},
    fields::Text{"recordingPath"});

struct VideoOpenWindowArgs {
  fw::App& app;
};
// Must not run on the loop thread: outside serve mode the handler posts to that loop and blocks
// for up to ten seconds, so it would be waiting for itself.
inline constexpr auto video_open_window =
    declare<VideoOpenWindowArgs>("video_open_window", CommandMode::Task, fields::App{});

/// The ten video commands.
std::vector<Command> video_commands();
/// The feature as the program's start-up takes it.
FeatureModule video_module();

}  // namespace velmora
