#pragma once
#include <string>
#include <vector>

namespace velmora {

/// Where a capture session reads from: an RTSP stream (its URL, passed unchanged as one
/// argument) or a capture device (its index as the device listing gave it, "0").
struct VideoSource {
  enum class Kind { Rtsp, Device };
  Kind kind;
  std::string value;
};

/// The encoder's input arguments, up to and including the source after "-i". A device is read
/// through Video4Linux2 as /dev/video<index>.
std::vector<std::string> ffmpeg_input_args(const VideoSource& source);
/// The codec options of the MP4 output: the stream's own codecs for RTSP, x264 for a device.
std::vector<std::string> ffmpeg_codec_args(const VideoSource& source);
/// The whole argument list after the program: input, the MJPEG preview on standard output and,
/// with a recording path, the MP4 file.
std::vector<std::string> ffmpeg_session_args(const VideoSource& source, const std::string* recording_path);
/// The arguments that list Video4Linux2 capture devices on standard output.
std::vector<std::string> ffmpeg_listing_args();

}  // namespace velmora
