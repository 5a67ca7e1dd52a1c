/*
 * Lists the program's commands and finds one by its exact name. Each table row pairs a name and a
 * run mode with the parameters that fill the command's argument struct, and command() folds them
 * into a closure that extracts the arguments and calls the body. The entries hold no bodies:
 * args_type is the key under which CommandBodies keeps one, and run takes it as an argument. The
 * table and the length index over it are built once, on first use, and not changed afterwards, so
 * entry pointers stay valid.
 */
#include "lib/commands/command_table.hpp"

#include <array>
#include <vector>

#include "lib/commands/command_args.hpp"
#include "lib/commands/command_bodies.hpp"
#include "lib/commands/command_params.hpp"
#include "udp/udp_receiver_state.hpp"
#include "updates/update_state.hpp"
#include "video/process/video_process_state.hpp"

namespace velmora {

namespace {

using namespace params;
using UdpState = StateRef<UdpReceiverState>;
using VideoState = StateRef<VideoProcessState>;
using UpdatesState = StateRef<UpdateState>;
constexpr CommandMode kQuick = CommandMode::Quick;
constexpr CommandMode kTask = CommandMode::Task;

// Params must stand in the field order of Args, since they initialise it by position. They are
// copied into the closure, which outlives this call; the name and the parameter keys are only
// views, so pass string literals or other static text.
template <class Args, class... Params>
CommandEntry command(std::string_view name, CommandMode mode, Params... params) {
  return CommandEntry{
      name, mode, std::type_index(typeid(Args)),
      [params...](fw::App& app, const fw::InvocationPtr& call, const std::any& body) -> Reply {
        [[maybe_unused]] const Source source{app, call};  // unused by commands without arguments
        // The any must hold exactly CommandBody<Args>, the type CommandBodies::add stores under
        // args_type; anything else, an empty any included, throws std::bad_any_cast before an
        // argument is read.
        const auto& run_body = std::any_cast<const CommandBody<Args>&>(body);
        // A braced list is evaluated left to right: the first refused argument in table order
        // wins and nothing of the body runs. The arguments die at the end of the statement.
        return run_body(Args{params.extract(source)...});
      }};
}

const std::vector<CommandEntry>& entries() {
  // Neighbouring fields of one type can be swapped without a compile error. gebco_fetch_subset
  // takes latMin, latMax, lonMin, lonMax, while gebco_map_tile takes lonMin, latMin, lonMax,
  // latMax, each matching its own struct.
  static const std::vector<CommandEntry> table = {
      command<GreetArgs>("greet", kQuick, Text{"name"}),
      command<UdpSendArgs>("udp_send", kQuick, Text{"host"}, Port{"port"}, Text{"message"}),
      command<UdpStartListeningArgs>("udp_start_listening", kQuick, AppRef{}, UdpState{}, Text{"bindAddress"},
                                     Port{"port"}),
      command<UdpStopListeningArgs>("udp_stop_listening", kQuick, UdpState{}, Port{"port"}),
      command<VideoStopArgs>("video_stop", kTask, VideoState{}),
      command<VideoGrabFrameArgs>("video_grab_frame", kQuick, VideoState{}),
      command<VideoFinalizeRecordingArgs>("video_finalize_recording", kTask, Text{"stagingPath"},
                                          Text{"finalPath"}),
      command<VideoDiscardStagedRecordingArgs>("video_discard_staged_recording", kTask, Text{"stagingPath"}),
      command<WriteExportFileArgs>("write_export_file", kQuick, Text{"path"}, Bytes{"bytes"}),
      command<UpdatesCheckArgs>("updates_check", kTask, AppRef{}, UpdatesState{}, Text{"channel"}),
      command<UpdatesDownloadArgs>("updates_download", kTask, UpdatesState{}, ChannelKey{"onEvent"}),
      command<UpdatesInstallAndRestartArgs>("updates_install_and_restart", kTask, AppRef{}, UpdatesState{}),
      command<VideoListAvfoundationDevicesArgs>("video_list_avfoundation_devices", kTask, AppRef{}),
      command<VideoStartRtspPreviewArgs>("video_start_rtsp_preview", kTask, AppRef{}, VideoState{}, Text{"url"}),
      command<VideoStartRtspRecordingArgs>("video_start_rtsp_recording", kTask, AppRef{}, VideoState{},
                                           Text{"url"}, Text{"recordingPath"}),
      command<VideoStartAvfoundationPreviewArgs>("video_start_avfoundation_preview", kTask, AppRef{},
                                                 VideoState{}, Text{"deviceName"}),
      command<VideoStartAvfoundationRecordingArgs>("video_start_avfoundation_recording", kTask, AppRef{},
                                                   VideoState{}, Text{"deviceName"}, Text{"recordingPath"}),
      command<VideoOpenWindowArgs>("video_open_window", kTask, AppRef{}),
      command<ProbeVideoEncoderArgs>("probe_video_encoder", kTask, AppRef{}),
      command<EncodeVideoFromFramesArgs>("encode_video_from_frames", kTask, AppRef{}, Text{"framesDir"},
                                         Count{"fps"}, Text{"outputPath"}),
      command<BundleCopyFileArgs>("bundle_copy_file", kTask, Text{"from"}, Text{"to"}),
      command<BundleReadFileArgs>("bundle_read_file", kTask, Text{"path"}),
      command<BundleWriteFileArgs>("bundle_write_file", kTask, Text{"path"}, Bytes{"bytes"}),
      command<GebcoFetchSubsetArgs>("gebco_fetch_subset", kTask, Coordinate{"latMin"}, Coordinate{"latMax"},
                                    Coordinate{"lonMin"}, Coordinate{"lonMax"}),
      command<GebcoMapTileArgs>("gebco_map_tile", kTask, Text{"layer"}, Coordinate{"lonMin"}, Coordinate{"latMin"},
                                Coordinate{"lonMax"}, Coordinate{"latMax"}, Count{"size"}),
      command<GeolocationLookupArgs>("geolocation_lookup", kTask),
      command<GeolocationServiceHostArgs>("geolocation_service_host", kQuick),
  };
  return table;
}

// Names grouped by length: a lookup is one length test and at most four whole-name comparisons.
constexpr std::size_t kLongestName = 34;

struct LengthIndex {
  std::array<std::vector<const CommandEntry*>, kLongestName + 1> groups;
  LengthIndex() {
    // Slot n holds the names of n characters, hence 35 slots for lengths 0 to 34. at() throws
    // std::out_of_range for a longer name, so raise kLongestName along with such an entry.
    for (const auto& entry : entries()) groups.at(entry.name.size()).push_back(&entry);
  }
};

}  // namespace

std::span<const CommandEntry> command_table() { return entries(); }

const CommandEntry* find_command(std::string_view name) {
  static const LengthIndex index;
  // This test must come before the unchecked array access below. An empty name reaches the empty
  // group 0 and yields null; a 16-character name such as bundle_copy_file is compared with up to
  // four entries.
  if (name.size() > kLongestName) return nullptr;
  for (const CommandEntry* entry : index.groups[name.size()])
    if (entry->name == name) return entry;
  return nullptr;
}

}  // namespace velmora
