#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fw {
class App;
class Channel;
}  // namespace fw

namespace velmora {

struct UdpReceiverState;
class VideoProcessState;
struct UpdateState;

// The parsed arguments each command body receives, one type per command. Fields come in the
// order the command table extracts them; the application and state references are injected and
// outlive the call. A channel ends when the last reference to it goes, after the body returned.

struct GreetArgs {
  std::string name;
};

struct UdpSendArgs {
  std::string host;
  std::uint16_t port;
  std::string message;
};

struct UdpStartListeningArgs {
  fw::App& app;
  UdpReceiverState& state;
  std::string bind_address;
  std::uint16_t port;
};

struct UdpStopListeningArgs {
  UdpReceiverState& state;
  std::uint16_t port;
};

struct VideoStopArgs {
  VideoProcessState& state;
};

struct VideoGrabFrameArgs {
  VideoProcessState& state;
};

struct VideoFinalizeRecordingArgs {
  std::string staging_path;
  std::string final_path;
};

struct VideoDiscardStagedRecordingArgs {
  std::string staging_path;
};

struct WriteExportFileArgs {
  std::string path;
  std::vector<std::uint8_t> bytes;
};

struct UpdatesCheckArgs {
  fw::App& app;
  UpdateState& state;
  std::string channel;  // the release channel's name, a plain text
};

struct UpdatesDownloadArgs {
  UpdateState& state;
  std::shared_ptr<fw::Channel> on_event;
};

struct UpdatesInstallAndRestartArgs {
  fw::App& app;
  UpdateState& state;
};

struct VideoListAvfoundationDevicesArgs {
  fw::App& app;
};

struct VideoStartRtspPreviewArgs {
  fw::App& app;
  VideoProcessState& state;
  std::string url;
};

struct VideoStartRtspRecordingArgs {
  fw::App& app;
  VideoProcessState& state;
  std::string url;
  std::string recording_path;
};

struct VideoStartAvfoundationPreviewArgs {
  fw::App& app;
  VideoProcessState& state;
  std::string device_name;
};

struct VideoStartAvfoundationRecordingArgs {
  fw::App& app;
  VideoProcessState& state;
  std::string device_name;
  std::string recording_path;
};

struct VideoOpenWindowArgs {
  fw::App& app;
};

struct ProbeVideoEncoderArgs {
  fw::App& app;
};

struct EncodeVideoFromFramesArgs {
  fw::App& app;
  std::string frames_dir;
  std::uint32_t fps;
  std::string output_path;
};

struct BundleCopyFileArgs {
  std::string from;
  std::string to;
};

struct BundleReadFileArgs {
  std::string path;
};

struct BundleWriteFileArgs {
  std::string path;
  std::vector<std::uint8_t> bytes;
};

struct GebcoFetchSubsetArgs {
  double lat_min;
  double lat_max;
  double lon_min;
  double lon_max;
};

struct GebcoMapTileArgs {
  std::string layer;
  double lon_min;
  double lat_min;
  double lon_max;
  double lat_max;
  std::uint32_t size;
};

struct GeolocationLookupArgs {};
struct GeolocationServiceHostArgs {};

}  // namespace velmora
