/*
 * Checks how the project folder is prepared at start and opened in the application's file scope,
 * each time under a temporary home. allow_project_storage_scope creates the folder if needed and
 * returns its path with links resolved, and the scope is then asked about paths below that.
 * Entries starting with ".scope-" are probes, which a start must clear away after itself.
 * setup_hook performs the same step but turns a failure into one line on standard error.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "framework/core/app.hpp"
#include "lib/project_storage_scope.hpp"
#include "support/recording_backend.hpp"
#include "support/temp_home.hpp"

namespace fs = std::filesystem;

namespace {

std::unique_ptr<fw::App> make_app() {
  fw::AppContext context;
  context.app_config.identifier = "com.velmora3.app";
  return fw::AppBuilder().build(std::move(context), std::make_unique<test::RecordingBackend>());
}

std::vector<std::string> probes_in(const fs::path& dir) {
  std::vector<std::string> names;
  // rfind with position 0 can match only at the start of the name, so this is a prefix test.
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().rfind(".scope-", 0) == 0) names.push_back(entry.path().filename());
  return names;
}

TEST(ProjectStorageScope, FirstAndSecondStartCreateTheFolderAndLeaveNoProbe) {
  test::TempHome home;
  const fs::path storage = home.data() / "com.velmora3.app" / "projects";
  // The second round meets the folder made by the first, so both creating it and finding it are
  // covered.
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    auto app = make_app();
    auto allowed = velmora::allow_project_storage_scope(*app);
    EXPECT_EQ(allowed, fs::canonical(storage));
    EXPECT_TRUE(fs::is_directory(storage));
    EXPECT_TRUE(probes_in(storage).empty());
    EXPECT_TRUE(app->fs_scope().is_allowed(fs::canonical(storage) / "p1" / "terrains" / "a.xyz"));
    EXPECT_FALSE(app->fs_scope().is_allowed(fs::canonical(storage).parent_path() / "other.txt"));
  }
}

TEST(ProjectStorageScope, StorageReachedThroughALinkAllowsTheLinkTarget) {
  test::TempHome home;
  const fs::path target = home.root() / "elsewhere" / "real-projects";
  fs::create_directories(target);
  fs::create_directories(home.data() / "com.velmora3.app");
  fs::create_directory_symlink(target, home.data() / "com.velmora3.app" / "projects");
  auto app = make_app();
  auto allowed = velmora::allow_project_storage_scope(*app);
  // The result is the link's target, not the path of the link.
  EXPECT_EQ(allowed, fs::canonical(target));
  EXPECT_TRUE(app->fs_scope().is_allowed(fs::canonical(target) / "p1" / "poi" / "photo.jpg"));
  EXPECT_TRUE(probes_in(target).empty());
}

TEST(ProjectStorageScope, LeftoverProbeFromACrashIsNeitherUsedNorRemoved) {
  test::TempHome home;
  const fs::path storage = home.data() / "com.velmora3.app" / "projects";
  // It has to be the one probe left at the end: not taken over by this start, and not deleted
  // along with this start's own.
  fs::create_directories(storage / ".scope-12-345");
  auto app = make_app();
  velmora::allow_project_storage_scope(*app);
  EXPECT_EQ(probes_in(storage), std::vector<std::string>{".scope-12-345"});
}

TEST(ProjectStorageScope, FailureIsOneLineOnStandardErrorAndNothingElse) {
  test::TempHome home;
  // A plain file stands where the data folder belongs, so creating a folder beneath it fails with
  // ENOTDIR, which is error 20 on Linux.
  std::ofstream(home.data().string()) << "not a folder";
  auto app = make_app();
  testing::internal::CaptureStderr();
  velmora::setup_hook(*app);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Could not resolve project storage scope: Not a directory (os error 20)\n");
  EXPECT_TRUE(app->fs_scope().allowed().empty());
}

TEST(ProjectStorageScope, UnknownDataFolderGivesTheUnknownPathText) {
  test::TempHome home;
  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("HOME");
  // With neither variable set there is nothing to derive the data folder from, so the message has
  // no system error number.
  auto app = make_app();
  testing::internal::CaptureStderr();
  velmora::setup_hook(*app);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Could not resolve project storage scope: unknown path\n");
}

}  // namespace
