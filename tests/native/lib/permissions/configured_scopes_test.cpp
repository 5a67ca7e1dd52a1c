/*
 * Checks how configured scope entries turn into path patterns, and which files a scope built from
 * them lets the pages read or write. The fixture supplies a temporary home, and its paths() reads
 * the environment afresh on each call, so a test that changes a variable must do so before calling
 * it. Most tests then fill a scope with apply_configured_scopes and ask it about single paths,
 * while the last one goes through a built application.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "framework/core/util/error.hpp"
#include "lib/app_config.hpp"
#include "lib/permissions/configured_scopes.hpp"
#include "support/recording_backend.hpp"
#include "support/temp_home.hpp"

namespace fs = std::filesystem;
using fw::FsAccess;

namespace {

// The documents folder comes from the environment too; keep a caller's setting out of the test.
class NoDocumentsOverride {
 public:
  NoDocumentsOverride() {
    // The value is copied into a string before unsetenv, since the pointer from getenv may not
    // stay valid once the environment changes.
    if (const char* value = std::getenv("XDG_DOCUMENTS_DIR")) saved_ = value;
    ::unsetenv("XDG_DOCUMENTS_DIR");
  }
  // A variable that was unset at the start is left unset, rather than being set to an empty
  // string.
  ~NoDocumentsOverride() {
    if (saved_) ::setenv("XDG_DOCUMENTS_DIR", saved_->c_str(), 1);
  }

 private:
  std::optional<std::string> saved_;
};

class ConfiguredScopes : public testing::Test {
 protected:
  // Links in the temporary path are resolved so that expected strings compare equal to resolved
  // ones. canonical throws if the folder does not exist.
  fs::path root() const { return fs::canonical(home_.root()); }
  fs::path program() const { return root() / "program"; }
  fs::path app_data() const { return root() / "data" / velmora::kIdentifier; }
  fw::AppPaths paths() const { return fw::AppPaths::from_environment(velmora::kIdentifier, program()); }

  // Declared ahead of home_, so it is built first and destroyed last: the caller's setting comes
  // back only after the temporary home is gone.
  NoDocumentsOverride no_override_;
  test::TempHome home_;
};

TEST_F(ConfiguredScopes, EntriesExpandTheirLeadingVariable) {
  const auto p = paths();
  const std::string data = app_data().string();
  // An entry is either a string or an object with a string "path". A variable must match as a
  // whole name, so $APPDATAX is not read as $APPDATA followed by X. Unknown variables, relative or
  // empty paths and other JSON types give nullopt, while an absolute path passes through
  // unchanged.
  const struct {
    fw::Json entry;
    std::optional<std::string> expanded;
  } cases[] = {
      {"$APPDATA", data},
      {"$APPDATA/**", data + "/**"},
      {{{"path", "$APPDATA/projects/*/traces/*/video.mp4"}}, data + "/projects/*/traces/*/video.mp4"},
      {"$APPLOCALDATA", data},
      {"$APPLOG/**", data + "/logs/**"},
      {"$APPCONFIG", (root() / "config" / velmora::kIdentifier).string()},
      {"$APPCACHE/**", (root() / "cache" / velmora::kIdentifier).string() + "/**"},
      {"$RESOURCE/**", program().string() + "/**"},
      {"$DOCUMENT/Velmora3-3DAsset", (root() / "Documents" / "Velmora3-3DAsset").string()},
      {"/srv/models/**", "/srv/models/**"},
      {"$APPDATAX/**", std::nullopt},
      {"$NOPE", std::nullopt},
      {"relative/**", std::nullopt},
      {"", std::nullopt},
      {42, std::nullopt},
      {{{"url", "$APPDATA"}}, std::nullopt},
      {{{"path", 1}}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry.dump());
    EXPECT_EQ(velmora::expand_scope_entry(c.entry, p), c.expanded);
  }
}

TEST_F(ConfiguredScopes, GlobCharactersInAFolderNameStayLiteral) {
  // The star in the folder name must come out escaped, as da\*ta, while the star from the entry
  // itself remains a wildcard. Otherwise a folder name could widen the pattern to its neighbours.
  test::TempHome::set("XDG_DATA_HOME", root() / "da*ta");
  EXPECT_EQ(velmora::expand_scope_entry("$APPDATA/*", paths()),
            (root() / "da\\*ta" / velmora::kIdentifier).string() + "/*");
}

TEST_F(ConfiguredScopes, UnknownFoldersAreLeftOutNotRootedAtTheTop) {
  // Without these variables only the program folder is known, which leaves exactly two patterns.
  // If an unknown base expanded to an empty string, $DOCUMENT/Velmora3-3DAsset would become
  // /Velmora3-3DAsset at the top of the file system; the refusals below rule that out.
  for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
    ::unsetenv(name);
  fw::FsScope scope;
  velmora::apply_configured_scopes(scope, paths());
  EXPECT_EQ(scope.allowed(), (std::vector<std::string>{program().string(), program().string() + "/**"}));
  EXPECT_FALSE(scope.is_allowed("/Velmora3-3DAsset/model.glb"));
  EXPECT_FALSE(scope.is_allowed("/projects/p/traces/t/video.mp4"));
}

TEST_F(ConfiguredScopes, ThePagesReachOnlyTheirFolders) {
  const fs::path docs = root() / "Documents";
  const fs::path projects = app_data() / "projects";
  const fs::path elsewhere = root() / "elsewhere";
  // Only these folders exist beforehand. The p2 chain is deliberately not made, so its case asks
  // about a path whose nearest existing parent is several levels up.
  for (const auto& dir : {docs / "Velmora3-3DAsset", projects / "p1" / "traces" / "t1", program() / "resources", elsewhere})
    fs::create_directories(dir);
  std::ofstream(elsewhere / "secret.txt") << "secret";
  std::ofstream(program() / "ffmpeg") << "#!/bin/sh\n";
  std::ofstream(program() / "resources" / "vessel.glb") << "glb";
  // The link's own path lies within the data folder but its target does not, so matching the text
  // of the path alone would let both link cases through.
  fs::create_directory_symlink(elsewhere, projects / "p1" / "link");

  fw::FsScope scope;
  velmora::apply_configured_scopes(scope, paths());
  // Access counts as well as place: vessel.glb may be read but not replaced. In the dot-dot case
  // the three steps climb from projects to the identifier folder, then to data, then to the root,
  // so the path really names elsewhere/secret.txt.
  const struct {
    const char* name;
    fs::path path;
    FsAccess access;
    bool allowed;
  } cases[] = {
      {"sample model", docs / "Velmora3-3DAsset" / "hull.glb", FsAccess::Read, true},
      {"sample model folder", docs / "Velmora3-3DAsset", FsAccess::Read, true},
      {"Documents outside the sample folder", docs / "report.txt", FsAccess::Write, false},
      {"Documents outside, reading", docs / "report.txt", FsAccess::Read, false},
      {"a sibling named alike", docs / "Velmora3-3DAsset-old" / "hull.glb", FsAccess::Read, false},
      {"dive video", projects / "p1" / "traces" / "t1" / "video.mp4", FsAccess::Read, true},
      {"new file in an existing folder", projects / "p1" / "project.json", FsAccess::Write, true},
      {"new folder chain", projects / "p2" / "traces" / "t9" / "video.mp4", FsAccess::Write, true},
      {"dot-dot out of the data folder", projects / ".." / ".." / ".." / "elsewhere" / "secret.txt", FsAccess::Read, false},
      {"link in projects pointing outside", projects / "p1" / "link" / "secret.txt", FsAccess::Read, false},
      {"new file through that link", projects / "p1" / "link" / "planted.txt", FsAccess::Write, false},
      {"database", root() / "config" / velmora::kIdentifier / "velmora3.db", FsAccess::Write, true},
      {"cache", root() / "cache" / velmora::kIdentifier / "tiles" / "1.png", FsAccess::Write, true},
      {"log", app_data() / "logs" / "run.log", FsAccess::Write, true},
      {"built-in model", program() / "resources" / "vessel.glb", FsAccess::Read, true},
      {"built-in model, replacing it", program() / "resources" / "vessel.glb", FsAccess::Write, false},
      {"the sidecar, replacing it", program() / "ffmpeg", FsAccess::Write, false},
      {"a new file beside the program", program() / "added.so", FsAccess::Write, false},
      {"the home folder", root() / ".bashrc", FsAccess::Read, false},
      {"the web view's storage", root() / "state" / velmora::kIdentifier / "webview" / "localstorage", FsAccess::Read,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(scope.is_allowed(c.path, c.access), c.allowed) << c.path;
  }
}

TEST_F(ConfiguredScopes, WriteOutsideTheSampleFolderFailsWithThePath) {
  fw::FsScope scope;
  velmora::apply_configured_scopes(scope, paths());
  const fs::path target = root() / "Documents" / "notes.txt";
  // Caught by hand instead of with EXPECT_THROW so that the message can be compared; ADD_FAILURE
  // covers the case where check returns normally.
  try {
    scope.check(target, FsAccess::Write);
    ADD_FAILURE() << "allowed";
  } catch (const fw::Error& e) {
    EXPECT_EQ(std::string(e.what()), "forbidden path: " + target.string());
  }
}

TEST_F(ConfiguredScopes, WebViewStorageInsideTheDataFolderStaysOutOfReach) {
  // A state folder set inside the data folder would otherwise put local storage in scope.
  test::TempHome::set("XDG_STATE_HOME", app_data() / "state");
  fw::FsScope scope;
  velmora::apply_configured_scopes(scope, paths());
  // Both the folder itself and files beneath it must be refused, even though the data folder's
  // pattern covers them. The exclusion is narrow: other.txt, one level below state, stays
  // writable.
  const fs::path storage = app_data() / "state" / velmora::kIdentifier / "webview";
  EXPECT_FALSE(scope.is_allowed(storage / "localstorage" / "file.db", FsAccess::Read));
  EXPECT_FALSE(scope.is_allowed(storage, FsAccess::Write));
  EXPECT_TRUE(scope.is_allowed(app_data() / "state" / "other.txt", FsAccess::Write));
}

TEST_F(ConfiguredScopes, TheVideoEntryAloneCoversOnlyTrackVideos) {
  fw::FsScope scope;
  // Used alone, so no broader entry can hide a mismatch. Dereferencing is fine because the
  // expansion table above includes this same entry with a value.
  scope.allow_pattern(*velmora::expand_scope_entry("$APPDATA/projects/*/traces/*/video.mp4", paths()));
  const fs::path projects = app_data() / "projects";
  // Each star stands for exactly one folder level. "p 2" and "dive-3" match, but an extra "x" or
  // "sub" level, or a missing trace folder, does not.
  const struct {
    fs::path path;
    bool allowed;
  } cases[] = {
      {projects / "p1" / "traces" / "t1" / "video.mp4", true},
      {projects / "p 2" / "traces" / "dive-3" / "video.mp4", true},
      {projects / "p1" / "traces" / "t1" / "frame.jpg", false},
      {projects / "p1" / "traces" / "t1" / "sub" / "video.mp4", false},
      {projects / "p1" / "x" / "traces" / "t1" / "video.mp4", false},
      {projects / "p1" / "traces" / "video.mp4", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    EXPECT_EQ(scope.is_allowed(c.path), c.allowed);
  }
}

TEST(ConfiguredApp, StartUpInstallsTheScopeIntoTheApplication) {
  test::TempHome home;
  // The application is built but never run; the overload taking the app fills the scope that the
  // app itself holds.
  auto app = fw::AppBuilder().build(velmora::build_context(fw::AssetTable()), std::make_unique<test::RecordingBackend>());
  velmora::apply_configured_scopes(*app);
  // This counts expanded patterns, not configured entries, so it has to be updated when a change
  // to the configured scopes alters the resulting list.
  EXPECT_EQ(app->fs_scope().allowed().size(), 21u);
  EXPECT_TRUE(app->fs_scope().is_allowed(fs::canonical(home.root()) / "data" / velmora::kIdentifier / "x.json",
                                          FsAccess::Write));
}

}  // namespace
