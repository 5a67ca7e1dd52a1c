#include <gtest/gtest.h>

#include "framework/core/util/error.hpp"
#include "video/commands/rtsp_address.hpp"

namespace {

TEST(RtspAddress, OnlyRtspAndRtspsReachFfmpeg) {
  const struct {
    const char* url;
    bool admitted;
  } cases[] = {
      {"rtsp://192.168.1.20:554/stream1", true},
      {"RTSP://camera.local/live", true},
      {"rtsps://camera.local:322/live", true},
      {"file:/etc/passwd", false},
      {"/etc/passwd", false},
      {"concat:/a.mp4|/b.mp4", false},
      {"http://example.com/a.mp4", false},
      {"rtsp:/missing-slash", false},
      {" rtsp://leading.space/", false},
      {"subfile,,start,0,end,0,,:rtsp://x/", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    if (c.admitted) {
      EXPECT_NO_THROW(velmora::require_rtsp_address(c.url));
    } else {
      try {
        velmora::require_rtsp_address(c.url);
        ADD_FAILURE() << "admitted";
      } catch (const fw::Error& e) {
        // The message ends with the address exactly as given, so for the empty one it stops after
        // the colon and space.
        EXPECT_EQ(std::string(e.what()), std::string("The camera address must start with rtsp:// or rtsps://: ") + c.url);
      }
    }
  }
}

}  // namespace
