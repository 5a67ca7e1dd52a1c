/*
 * Checks which requests the dive video route answers with a file, by asking the real rule about a
 * small tree on disk. A request passes when the window label, the shape of the relative path and
 * the resolved location are all acceptable. The file scope is deliberately too wide, so refusals
 * must come from the route's own checks.
 */
#include "video/commands/dive_video_route.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "framework/core/scopes/path_confinement.hpp"
#include "video_test_support.hpp"

namespace {

namespace fs = std::filesystem;

// Creates the missing parent folders first, since ofstream does not. The temporary stream closes
// at the end of the statement, so the text is on disk before a request reads it.
void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The data folder with a saved dive video, a terrain source, and a trace folder that is a link
// to a folder outside, whose video the route must not reach.
TEST(DiveVideoRoute, ServesSavedDiveVideosOnlyAndOnlyToTheTwoWindows) {
  video_test::TempDir temp;
  const fs::path data = temp.path() / "data", outside = temp.path() / "outside";
  write(data / "projects/p/traces/t/video.mp4", "movie");
  write(data / "projects/p/datasets/d/source.tif", "terrain");
  write(outside / "video.mp4", "secret");
  fs::create_directories(data / "projects/p/traces");
  fs::create_directory_symlink(outside, data / "projects/p/traces/out");
  fw::FsScope scope;
  scope.allow_directory(temp.path(), true);  // a scope wider than the data folder
  fw::PickedPaths picks;
  const std::vector<fs::path> never;
  const fw::PathConfinement confinement{scope, picks, never, fs::path()};
  const fw::ServedFileRule rule = velmora::dive_video_rule();

  // A refused request gives 403 and a well-formed path whose file is missing gives 404. Dot
  // segments, a doubled or trailing slash and an absolute path are refused even where they lead to
  // the saved video.
  const struct {
    std::string path, label;
    unsigned status;
  } cases[] = {
      {"projects/p/traces/t/video.mp4", "video", 200},
      {"projects/p/traces/t/video.mp4", "main", 200},
      {"projects/p/traces/t/video.mp4", "probe", 403},
      {"projects/p/traces/../traces/t/video.mp4", "video", 403},
      {"projects/../../outside/traces/t/video.mp4", "video", 403},
      {"projects/p/traces/out/video.mp4", "video", 403},
      {"projects/p/datasets/d/source.tif", "video", 403},
      {(data / "projects/p/traces/t/video.mp4").string(), "video", 403},
      {"projects//p/traces/t/video.mp4", "video", 403},
      {"projects/p/traces/t/video.mp4/", "video", 403},
      {"projects/p/traces/gone/video.mp4", "video", 404},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " for " + c.label);
    const auto answer = fw::answer_served_file(&rule, confinement, data, c.label, c.path, std::nullopt);
    EXPECT_EQ(answer.status, c.status) << answer.text;
    if (c.status == 200) {
      // Five bytes is the length of "movie", the content written above.
      EXPECT_EQ(std::pair(answer.content_type, answer.length), std::pair(std::string("video/mp4"), std::uint64_t{5}));
    }
    if (c.status == 404) {
      EXPECT_EQ(answer.text, "No such file or directory (os error 2)");
    }
  }
}

}  // namespace
