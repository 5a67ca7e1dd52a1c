/*
 * Checks how ffmpeg's source listing becomes a list of capture devices and how a device name is
 * turned back into an id. The parser is tested on fixed text; listing and lookup run a sidecar
 * program and so cover the launch as well. A missing sidecar or an unknown name ends in an error
 * with an exact text.
 */
#include "video/process/device_listing.hpp"

#include <gtest/gtest.h>

#include "video_test_support.hpp"

namespace {

using velmora::VideoDevice;

// An entry counts after the header and needs a numeric /dev/video node and a non-empty name. In
// "/dev/video1 [HD Cam [2]]" the name runs to the last bracket, giving id "1" and "HD Cam [2]".
TEST(DeviceListing, ParsesTheV4l2SourceListing) {
  const struct {
    const char* name;
    const char* listing;
    std::vector<VideoDevice> expected;
  } cases[] = {
      {"two devices, default marked",
       "Auto-detected sources for video4linux2,v4l2:\n* /dev/video0 [Cam A]\n  /dev/video2 [Cam B]\n",
       {{"0", "Cam A"}, {"2", "Cam B"}}},
      {"carriage returns and brackets in the name", "Auto-detected sources for video4linux2,v4l2:\r\n"
                                                    "  /dev/video1 [HD Cam [2]]\r\n",
       {{"1", "HD Cam [2]"}}},
      {"lines before the header are ignored", "  /dev/video9 [Early]\nAuto-detected sources for v4l2:\n", {}},
      {"empty names and other nodes are dropped",
       "Auto-detected sources for video4linux2,v4l2:\n  /dev/video3 []\n  /dev/media0 [Media]\n  /dev/videoX [Y]\n",
       {}},
      {"no header", "Cannot list sources: Not implemented\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(velmora::parse_v4l2_sources(c.listing), c.expected);
  }
}

TEST(DeviceListing, LooksUpByExactNameFirstOneWinning) {
  video_test::SidecarDir sidecar(video_test::standin("v4l2_ffmpeg"));
  velmora::CaptureEnvironment environment{sidecar.path()};
  auto devices = velmora::list_capture_devices(environment);
  EXPECT_EQ(devices, (std::vector<VideoDevice>{{"0", "USB Capture"}, {"2", "USB Capture"}, {"4", "Cam B"}}));
  // Devices 0 and 2 carry the same name; the lookup takes the earlier one in the listing.
  EXPECT_EQ(velmora::resolve_capture_device("USB Capture", environment), "0");
  EXPECT_EQ(velmora::resolve_capture_device("Cam B", environment), "4");
  // Near misses that must not match: different case, a mere prefix and a trailing space.
  for (const char* missing : {"cam b", "Cam", "Cam B "}) {
    try {
      velmora::resolve_capture_device(missing, environment);
      ADD_FAILURE() << missing << " was found";
    } catch (const fw::Error& e) {
      EXPECT_EQ(e.what(), std::string("Capture device \"") + missing +
                              "\" is no longer available -- re-scan devices in the Video tab.");
    }
  }
}

TEST(DeviceListing, AMissingSidecarIsReported) {
  // A folder without the program in it makes the launch fail with ENOENT, error 2.
  video_test::TempDir empty;
  try {
    velmora::list_capture_devices(velmora::CaptureEnvironment{empty.path()});
    ADD_FAILURE() << "listed";
  } catch (const fw::Error& e) {
    EXPECT_STREQ(e.what(), "ffmpeg sidecar not available: No such file or directory (os error 2)");
  }
}

TEST(DeviceListing, TheRealFfmpegListsWithoutFailing) {
  video_test::SidecarDir sidecar(video_test::real_ffmpeg());
  // No camera on these machines: the real listing runs and simply finds nothing usable.
  EXPECT_NO_THROW(velmora::list_capture_devices(velmora::CaptureEnvironment{sidecar.path()}));
}

}  // namespace
