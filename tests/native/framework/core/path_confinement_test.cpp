/*
 * Builds a real folder tree in a temporary home and asks fw::confine_path which paths in it a
 * window may read or write. Tree holds the scope, the dialog picks and the app's paths; its
 * refusal() joins them into one rule per call, so a pick recorded beforehand counts at the next
 * question. A thrown fw::Error becomes text there, and an empty text means the path was admitted.
 * The last test works without the tree and hands opened descriptors to fw::require_regular_file.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>

#include "framework/core/app_context.hpp"
#include "framework/core/scopes/app_paths.hpp"
#include "framework/core/util/error.hpp"
#include "framework/core/scopes/path_confinement.hpp"
#include "framework/core/util/unique_fd.hpp"
#include "support/temp_home.hpp"

namespace fs = std::filesystem;
using fw::FsAccess;

namespace {

// The parent folders come first because an ofstream does not create them. The stream is a
// temporary, so the file is written and closed when the statement ends.
void touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "x";
}

// A data folder in scope, a program folder (readable through the scope, as configured) whose
// sidecar links to a system program, the web view's storage under a scoped folder, a folder
// outside everything, and links leading out of the data folder.
struct Tree {
  // Has to stay the first member: members are initialised in declaration order, and the paths
  // below are built from its root.
  test::TempHome home;
  fs::path data = home.root() / "data" / "app";
  fs::path resource = home.root() / "program";
  fs::path system = home.root() / "usr" / "bin";
  fs::path outside = home.root() / "outside";
  fw::AppPaths paths = fw::AppPaths::from_environment("app", resource);
  fw::FsScope scope;
  fw::PickedPaths picks;

  Tree() {
    touch(data / "a.txt");
    touch(outside / "secret.txt");
    touch(resource / "velmora3");
    touch(system / "ffmpeg");
    fs::create_directories(resource / "binaries");
    fs::create_symlink(system / "ffmpeg", resource / "ffmpeg");
    fs::create_symlink(outside, data / "to-outside");
    fs::create_symlink(resource, data / "to-program");
    fs::create_directories(*paths.webview_data());
    scope.allow_directory(data, true);
    scope.allow_directory(resource, true);
    // Puts the web view's storage under an allowed folder, so a refusal there cannot come from the
    // scope merely not covering it.
    scope.allow_directory(home.root() / "state", true);
    // Reading stays allowed by the grant above and only writing is forbidden here, so a refused
    // read in this folder has to come from the never-reached list.
    scope.forbid_write_directory(resource);
  }

  fw::BundleConfig bundle() const {
    fw::BundleConfig config;
    // Marks the sidecar. Its link target usr/bin/ffmpeg is then refused even under a picked
    // folder, while usr/bin/other-tool beside it is admitted.
    config.external_bin = {"binaries/ffmpeg"};
    return config;
  }

  // Empty when admitted, else the refusal text.
  std::string refusal(const std::string& path, FsAccess access, const std::string& label = "main") const {
    const auto never = fw::never_reached(paths, bundle());
    const fw::PathConfinement rule{scope, picks, never, resource};
    try {
      fw::confine_path(rule, label, path, access);
      return "";
    } catch (const fw::Error& e) {
      return e.what();
    }
  }
};

// Paths are judged by where they lead. "/./sub/../a.txt" comes back to a.txt and is admitted
// although sub does not exist, "/../app-old/x" leaves the folder, and new/deeper/b.bin may be
// written before its parent folders exist.
TEST(PathConfinement, AdmitsTheDataScopeAndNothingThatLeadsOutOfIt) {
  Tree tree;
  const std::string data = tree.data.string(), home = tree.home.root().string();
  const struct {
    std::string path;
    FsAccess access;
    bool admitted;
  } cases[] = {
      {data + "/a.txt", FsAccess::Read, true},
      {data + "/new/deeper/b.bin", FsAccess::Write, true},
      {data + "//a.txt", FsAccess::Write, true},
      {data + "/./sub/../a.txt", FsAccess::Read, true},
      {data + "/../app-old/x", FsAccess::Write, false},
      {home + "/outside/secret.txt", FsAccess::Read, false},
      {data + "/to-outside/secret.txt", FsAccess::Read, false},
      {data + "/to-outside/new.txt", FsAccess::Write, false},
      {data + "/to-program/velmora3", FsAccess::Write, false},
      // The program's folder is never reached, though the scope lets it be read.
      {home + "/program/velmora3", FsAccess::Read, false},
      {home + "/program/new-library.so", FsAccess::Write, false},
      {home + "/program/ffmpeg", FsAccess::Write, false},
      {home + "/program/binaries/ffmpeg", FsAccess::Write, false},
      {home + "/state/app/webview/localstorage.db", FsAccess::Read, false},
      {"/etc/passwd", FsAccess::Read, false},
      {"relative/a.txt", FsAccess::Read, false},
      {"", FsAccess::Write, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // The refusal quotes the path as it was asked for, with its links and dots unresolved.
    EXPECT_EQ(tree.refusal(c.path, c.access), c.admitted ? "" : "forbidden path: " + c.path);
  }
}

TEST(PathConfinement, DialogPicksGrantTheirWindowOnly) {
  Tree tree;
  const fs::path exports = tree.outside / "exports";
  fs::create_directories(exports);
  // The last argument tells a folder pick from a file pick: a folder admits itself and what lies
  // beneath it, a file admits itself and names that share its stem.
  tree.picks.record("main", exports, true);
  tree.picks.record("main", tree.outside / "site.glb", false);
  // A pick cannot open the program's folder or what its sidecar is.
  tree.picks.record("main", tree.home.root() / "usr", true);
  tree.picks.record("main", tree.resource, true);
  const std::string out = tree.outside.string();
  // The stem of site.glb is site, so site.velmora3.json is admitted, but "site.", "site" and
  // "sites.json" are not. exports-old shows that a folder is matched by whole path components and
  // not as a text prefix. None of these paths lies in the scope, so each admission comes from a
  // pick.
  const struct {
    std::string path;
    std::string label;
    bool admitted;
  } cases[] = {
      {out + "/exports", "main", true},
      {out + "/exports/dive/frame-00001.png", "main", true},
      {out + "/exports-old/a.txt", "main", false},
      {out + "/exports/../secret.txt", "main", false},
      {out + "/exports/a.txt", "video", false},
      {out + "/site.glb", "main", true},
      {out + "/site.velmora3.json", "main", true},
      {out + "/site.", "main", false},
      {out + "/site", "main", false},
      {out + "/sites.json", "main", false},
      {out + "/y.json", "main", false},
      {out + "/secret.txt", "main", false},
      {out + "/exports/site.velmora3.json", "main", true},
      {tree.system.string() + "/ffmpeg", "main", false},
      {tree.system.string() + "/other-tool", "main", true},
      {tree.resource.string() + "/velmora3", "main", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " from " + c.label);
    EXPECT_EQ(tree.refusal(c.path, FsAccess::Write, c.label), c.admitted ? "" : "forbidden path: " + c.path);
  }
}

// A pick of alias is stored as real, so the same file is admitted under either name. A relative
// pick opens nothing, not even for the same relative path.
TEST(PathConfinement, PicksAreKeptInResolvedForm) {
  Tree tree;
  fs::create_directories(tree.outside / "real");
  fs::create_symlink(tree.outside / "real", tree.outside / "alias");
  tree.picks.record("main", tree.outside / "alias", true);
  EXPECT_EQ(tree.refusal((tree.outside / "real" / "a.txt").string(), FsAccess::Write), "");
  EXPECT_EQ(tree.refusal((tree.outside / "alias" / "a.txt").string(), FsAccess::Write), "");
  tree.picks.record("main", "relative/folder", true);
  EXPECT_NE(tree.refusal("relative/folder/a.txt", FsAccess::Write), "");
}

TEST(PathConfinement, APathTooLongToOpenIsRefusedBeforeItIsResolved) {
  Tree tree;
  // The limit is 4095 characters, so 4096 is the shortest length refused. The longest path has
  // roughly 800,000 components, and the 200 ms bound below would be hard to meet if each were
  // looked up first.
  for (const std::size_t length : {std::size_t(4096), std::size_t(5000), std::size_t(1600000)}) {
    SCOPED_TRACE(length);
    std::string path = tree.data.string();
    while (path.size() < length) path += "/a";
    // The loop adds two characters at a time and may overshoot by one; cutting back gives exactly
    // the wanted length.
    path.resize(length);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(tree.refusal(path, FsAccess::Read), "forbidden path: the path is longer than 4095 characters");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(200));
    // Asked directly, the scope also says no, although the path begins with the allowed data
    // folder.
    EXPECT_FALSE(tree.scope.is_allowed(path));
  }
}

TEST(PathConfinement, ReadsTakeRegularFilesOnly) {
  test::TempHome home;
  const fs::path file = home.root() / "a.txt", fifo = home.root() / "pipe";
  touch(file);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // On Linux, files under /proc and /sys report themselves as regular files, so the file type
  // alone would not tell the last two cases from a.txt.
  const struct {
    std::string path;
    bool admitted;
  } cases[] = {
      {file.string(), true},
      {home.root().string(), true},  // a folder: its callers give their own answer
      {fifo.string(), false},
      {"/dev/null", false},
      {"/proc/self/status", false},
      {"/sys/devices/system/cpu/online", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Without O_NONBLOCK, opening the pipe for reading would wait for a writer and hang the test.
    fw::UniqueFd fd(::open(c.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) continue;  // not every machine has each of these
    std::string refusal;
    try {
      fw::require_regular_file(fd.get(), c.path);
    } catch (const fw::Error& e) {
      refusal = e.what();
    }
    EXPECT_EQ(refusal, c.admitted ? "" : "forbidden path: " + c.path);
  }
}

}  // namespace
