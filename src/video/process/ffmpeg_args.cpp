/*
 * Builds FFmpeg argument lists, without the program itself. Order carries meaning: FFmpeg applies
 * options to the next input or output on the command line, so each group must stay in front of the
 * file it describes.
 */
#include "video/process/ffmpeg_args.hpp"

namespace velmora {

std::vector<std::string> ffmpeg_input_args(const VideoSource& source) {
  if (source.kind == VideoSource::Kind::Rtsp)
    return {"-fflags", "nobuffer", "-rtsp_transport", "tcp", "-i", source.value};
  // Most USB capture devices give 1080p30 only as MJPEG.
  return {"-f",          "v4l2",  "-framerate",       "30",    "-video_size", "1920x1080", "-input_format",
          "mjpeg",       "-colorspace", "bt709",      "-color_primaries", "bt709", "-color_trc",
          "bt709",       "-color_range", "tv",        "-i",    "/dev/video" + source.value};
}

std::vector<std::string> ffmpeg_codec_args(const VideoSource& source) {
  // An RTSP stream is stored as received, without re-encoding.
  if (source.kind == VideoSource::Kind::Rtsp) return {"-c:v", "copy", "-c:a", "copy"};
  // yuv420p keeps the file playable in web views.
  return {"-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p"};
}

std::vector<std::string> ffmpeg_session_args(const VideoSource& source, const std::string* recording_path) {
  std::vector<std::string> args = ffmpeg_input_args(source);
  // The preview output ends at "-", standard output, and drops audio; what follows applies to the
  // MP4 alone.
  args.insert(args.end(), {"-f", "mjpeg", "-q:v", "5", "-r", "30", "-an", "-"});
  if (recording_path) {
    auto codec = ffmpeg_codec_args(source);
    args.insert(args.end(), codec.begin(), codec.end());
    args.insert(args.end(), {"-f", "mp4", "-movflags", "+faststart", *recording_path});
  }
  return args;
}

std::vector<std::string> ffmpeg_listing_args() { return {"-sources", "v4l2"}; }

}  // namespace velmora
