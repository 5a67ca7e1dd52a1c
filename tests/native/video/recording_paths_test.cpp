/*
 * Checks which paths the recording commands may touch: staging files directly in the temporary
 * folder, and final files at projects/<id>/traces/<id>/video.mp4 below the data folder. Each table
 * row is passed to check_staging_path or check_final_path, and accepted turns a thrown fw::Error
 * into false. Both tests reach a folder through a symbolic link as well, because the same place
 * can be spelled in more than one way.
 */
#include "video/commands/recording_paths.hpp"

#include <gtest/gtest.h>

#include "framework/core/util/error.hpp"
#include "video_test_support.hpp"

namespace {

namespace fs = std::filesystem;

const std::string kName = "velmora3-video-0f8e2c1a-3b4d-4e5f-8a9b-0c1d2e3f4a5b.mp4";

bool accepted(const auto& check) {
  try {
    check();
    return true;
  } catch (const fw::Error&) {
    return false;
  }
}

TEST(RecordingPaths, StagingFilesLiveDirectlyInTheTemporaryFolder) {
  video_test::TempDir temp;
  fs::create_directory(temp.path() / "sub");
  fs::create_directory_symlink(temp.path(), temp.path() / "sub" / "link");
  const std::string t = temp.path().string();
  // The parent folder is compared after links are resolved, yet a path with ".." is refused even
  // where it would lead back to the temporary folder. A good name alone is not enough: the bare
  // name and the one under /etc fail.
  const struct {
    std::string path;
    bool ok;
  } cases[] = {
      {t + "/" + kName, true},
      {t + "//" + kName, true},
      {t + "/sub/link/" + kName, true},  // resolves to the temporary folder itself
      {t + "/sub/" + kName, false},
      {t + "/sub/../" + kName, false},
      {t + "/velmora3-video-abc.mp4", false},
      {t + "/velmora3-video-0f8e2c1a-3b4d-4e5f-8a9b-0c1d2e3f4a5b.mov", false},
      {t + "/notes.txt", false},
      {kName, false},
      {"/etc/" + kName, false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(accepted([&] { velmora::check_staging_path(c.path, temp.path()); }), c.ok);
  }
  try {
    velmora::check_staging_path("/etc/passwd", temp.path());
  } catch (const fw::Error& e) {
    EXPECT_STREQ(e.what(),
                 "Checking the recording path failed: /etc/passwd is not a velmora3-video-<uuid>.mp4 file directly "
                 "in the temporary folder");
  }
}

TEST(RecordingPaths, FinalFilesLiveInATraceFolderOfAProject) {
  video_test::TempDir root;
  fs::create_directories(root.path() / "real" / "data");
  fs::create_directory_symlink(root.path() / "real" / "data", root.path() / "data");
  const std::string a = (root.path() / "data").string();
  // The same data folder without links. Paths through the link and through this spelling must both
  // be accepted.
  const std::string real = fs::canonical(root.path() / "data").string();
  // No project or trace folder exists here, so a path has to pass before its folders are made.
  // Doubled slashes are harmless, but "." and ".." are refused, even in "/../data/", which names
  // the data folder again.
  const struct {
    std::string path;
    bool ok;
  } cases[] = {
      {a + "/projects/p1/traces/t1/video.mp4", true},
      {a + "//projects/p1/traces//t1/video.mp4", true},
      {real + "/projects/p1/traces/t1/video.mp4", true},
      {a + "/projects/../traces/t1/video.mp4", false},
      {a + "/projects/p1/traces/../video.mp4", false},
      {a + "/projects/./traces/t1/video.mp4", false},
      {a + "/projects/p1/traces/t1/video.mp4/../../x", false},
      {a + "/projects/p1/traces/t1/other.mp4", false},
      {a + "/projects/p1/x/t1/video.mp4", false},
      {a + "/projects/p1/traces/t1/deep/video.mp4", false},
      {a + "/../data/projects/p1/traces/t1/video.mp4", false},
      {"projects/p1/traces/t1/video.mp4", false},
      {"/tmp/projects/p1/traces/t1/video.mp4", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(accepted([&] { velmora::check_final_path(c.path, root.path() / "data"); }), c.ok);
  }
}

}  // namespace
