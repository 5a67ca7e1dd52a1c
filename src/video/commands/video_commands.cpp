/*
 * Binds the declared video commands to their handlers and packs them, the shared capture state and
 * the saved-video rule into one feature module. Recording starts check the staging path and
 * resolve their source before the session is touched, and the file commands check their paths
 * before anything on disk changes. Handlers report failure by throwing, and reply null when they
 * have nothing to return.
 */
#include "video/commands/video_commands.hpp"

#include "framework/core/app.hpp"
#include "video/commands/dive_video_route.hpp"
#include "video/commands/recording_files.hpp"
#include "video/commands/recording_paths.hpp"
#include "video/commands/rtsp_address.hpp"
#include "video/commands/video_window.hpp"
#include "video/mjpeg_server/mjpeg_server.hpp"
#include "video/process/capture_session.hpp"
#include "video/process/device_listing.hpp"

namespace velmora {
namespace {

// The file commands carry no application handle: the folders come from the same environment
// the path plug-in reads.
fw::AppPaths current_paths() { return fw::AppPaths::from_environment("com.velmora3.app", fw::executable_dir()); }

// Throws when no temporary folder is known, since check_staging_path would have nothing to compare
// the parent folder with.
std::filesystem::path temp_dir(const fw::AppPaths& paths) {
  auto temp = paths.temp();
  if (!temp) throw fw::Error("Checking the recording path failed: the temporary folder is unknown");
  return *temp;
}

// The start time is dereferenced without a test, so pass only the result of a recording start, not
// that of a preview.
fw::Json recording_started(const SessionResult& result) {
  fw::Json reply = fw::Json::object();
  reply["port"] = result.port;
  reply["recordingStartedAtMs"] = *result.recording_started_at_ms;
  return reply;
}

// Throws before a VideoSource exists, so an address with another scheme does not get as far as the
// capture session.
VideoSource rtsp(const std::string& url) {
  require_rtsp_address(url);
  return VideoSource{VideoSource::Kind::Rtsp, url};
}

// Looked up before anything stops, so a device that has gone leaves the running session as it is.
VideoSource device(const std::string& name, const CaptureEnvironment& environment) {
  return VideoSource{VideoSource::Kind::Device, resolve_capture_device(name, environment)};
}

}  // namespace

// The handlers capture nothing: what they need arrives in their argument struct or is fetched on
// each call, as current_paths() and default_capture_environment() are.
std::vector<Command> video_commands() {
  return {
      video_list_avfoundation_devices.with([](const VideoListAvfoundationDevicesArgs&) -> Reply {
        fw::Json list = fw::Json::array();
        // When no device is found the loop adds nothing and the page gets an empty array, not
        // null.
        for (const auto& found : list_capture_devices(default_capture_environment())) {
          fw::Json entry = fw::Json::object();
          entry["index"] = found.index;
          entry["name"] = found.name;
          list.push_back(std::move(entry));
        }
        return list;
      }),
      video_start_rtsp_preview.with([](const VideoStartRtspPreviewArgs& args) -> Reply {
        // The reply is the bare port number, whereas the recording commands reply with an object
        // that also holds the start time.
        return start_capture_session(args.state, rtsp(args.url), std::nullopt, default_capture_environment()).port;
      }),
      video_start_avfoundation_preview.with([](const VideoStartAvfoundationPreviewArgs& args) -> Reply {
        // One environment serves both the lookup and the start, so the device is resolved with the
        // same settings the session is given.
        auto environment = default_capture_environment();
        auto source = device(args.device_name, environment);
        return start_capture_session(args.state, source, std::nullopt, environment).port;
      }),
      video_start_rtsp_recording.with([](const VideoStartRtspRecordingArgs& args) -> Reply {
        // Checked first, so a bad staging path throws before the address is looked at and before
        // start_recording is called.
        check_staging_path(args.recording_path, temp_dir(args.app.paths()));
        return recording_started(
            start_recording(args.state, rtsp(args.url), args.recording_path, default_capture_environment()));
      }),
      video_start_avfoundation_recording.with([](const VideoStartAvfoundationRecordingArgs& args) -> Reply {
        check_staging_path(args.recording_path, temp_dir(args.app.paths()));
        auto environment = default_capture_environment();
        auto source = device(args.device_name, environment);
        return recording_started(start_recording(args.state, source, args.recording_path, environment));
      }),
      video_stop.with([](const VideoStopArgs& args) -> Reply {
        args.state.stop_encoder();
        return nullptr;
      }),
      video_grab_frame.with([](const VideoGrabFrameArgs& args) -> Reply {
        auto frame = args.state.latest_frame();
        // Having no frame yet is an ordinary state, answered with null instead of an error.
        if (!frame) return nullptr;
        // The image is shared and const, so its bytes are copied into a vector that the reply can
        // own.
        return Reply::bytes(std::vector<std::uint8_t>((*frame)->begin(), (*frame)->end()));
      }),
      video_finalize_recording.with([](const VideoFinalizeRecordingArgs& args) -> Reply {
        auto paths = current_paths();
        check_staging_path(args.staging_path, temp_dir(paths));
        auto app_data = paths.app_data();
        if (!app_data)
          throw fw::Error("Checking the final recording path failed: the application data folder is unknown");
        // Both paths must pass before the move: finalize_recording checks neither of them, creates
        // missing folders and replaces a file already at the destination.
        check_final_path(args.final_path, *app_data);
        finalize_recording(args.staging_path, args.final_path);
        return nullptr;
      }),
      video_discard_staged_recording.with([](const VideoDiscardStagedRecordingArgs& args) -> Reply {
        // This check is what limits the deletion to staged recordings, because
        // discard_staged_recording itself removes whatever regular file it is given.
        check_staging_path(args.staging_path, temp_dir(current_paths()));
        discard_staged_recording(args.staging_path);
        return nullptr;
      }),
      video_open_window.with([](const VideoOpenWindowArgs& args) -> Reply {
        open_video_window(args.app);
        return nullptr;
      }),
  };
}

// At exit the encoder is stopped first (a recording finishes its file); the preview server stays.
FeatureModule video_module() {
  // Runs while the application is being built; the state registered here is the one the exit hook
  // below looks up.
  auto install = [](fw::AppBuilder& builder) {
    manage_new<VideoProcessState>(builder);
    builder.manage(std::make_shared<fw::ServedFileRule>(dive_video_rule()));
  };
  // try_get allows for a state that was not registered: the exit hook then has no encoder to stop
  // and does nothing.
  return {"video", video_commands(), install, [](fw::App& app) {
            if (auto video = app.states().try_get<VideoProcessState>()) video->stop_encoder();
          }};
}

}  // namespace velmora
