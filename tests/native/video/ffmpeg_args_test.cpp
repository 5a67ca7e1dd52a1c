/*
 * Compares complete ffmpeg argument lists for both source kinds, with and without a recording.
 * Order is part of the check, since ffmpeg applies options to the input or output that follows
 * them. The preview goes to standard output in all four cases, and a recording adds a second
 * output.
 */
#include "video/process/ffmpeg_args.hpp"

#include <gtest/gtest.h>

namespace {

using velmora::VideoSource;
using Args = std::vector<std::string>;

TEST(FfmpegArgs, SessionLinesAreExact) {
  const std::string path = "/tmp/velmora3-video-x.mp4";
  const Args device_input{"-f", "v4l2", "-framerate", "30", "-video_size", "1920x1080", "-input_format", "mjpeg",
                          "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709", "-color_range",
                          "tv", "-i", "/dev/video2"};
  const Args preview{"-f", "mjpeg", "-q:v", "5", "-r", "30", "-an", "-"};
  // Flattens the groups into one list, so the cases share the input and preview parts and spell
  // out just the recording output.
  auto join = [](std::initializer_list<Args> groups) {
    Args all;
    for (const auto& p : groups) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  // The URL contains a space and a question mark and must stay one argument, with no quoting
  // added.
  const Args rtsp_input{"-fflags", "nobuffer", "-rtsp_transport", "tcp", "-i", "rtsp://cam/live?a=1 b"};
  const struct {
    const char* name;
    VideoSource source;
    bool recording;
    Args expected;
  } cases[] = {
      {"rtsp preview", {VideoSource::Kind::Rtsp, "rtsp://cam/live?a=1 b"}, false, join({rtsp_input, preview})},
      {"rtsp recording", {VideoSource::Kind::Rtsp, "rtsp://cam/live?a=1 b"}, true,
       join({rtsp_input, preview, {"-c:v", "copy", "-c:a", "copy", "-f", "mp4", "-movflags", "+faststart", path}})},
      {"device preview", {VideoSource::Kind::Device, "2"}, false, join({device_input, preview})},
      {"device recording", {VideoSource::Kind::Device, "2"}, true,
       join({device_input, preview,
             {"-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-f", "mp4", "-movflags", "+faststart",
              path}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A null path asks for a preview alone; a path adds the MP4 output.
    EXPECT_EQ(velmora::ffmpeg_session_args(c.source, c.recording ? &path : nullptr), c.expected);
  }
  EXPECT_EQ(velmora::ffmpeg_listing_args(), (Args{"-sources", "v4l2"}));
}

}  // namespace
