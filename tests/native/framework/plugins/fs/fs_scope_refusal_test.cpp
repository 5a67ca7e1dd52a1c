/*
 * Sends commands through the plug-in host of FsPluginTest and checks which paths the file-system
 * scope lets through. A test first lays out real files below the temporary home with the fixture's
 * own helpers. It then calls error() for a refusal or value() for a success, and last looks at the
 * disk directly, so a refusal that still changed something is caught. Refusals are compared as
 * whole strings, including the path they quote.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "fs_test_host.hpp"

namespace {

using test::FsPluginTest;
namespace fs = std::filesystem;

TEST_F(FsPluginTest, EveryCommandRefusesAPathOutsideTheScopeWithoutTouchingIt) {
  // The targets exist, so a refusal here cannot be a mere "not found" in other words.
  write(outside() / "secret.txt", "secret");
  fs::create_directories(outside() / "folder");
  const std::string secret = (outside() / "secret.txt").string();
  const std::string folder = (outside() / "folder").string();
  // Left uncreated, so that its absence at the end shows that mkdir did nothing.
  const std::string fresh = (outside() / "fresh").string();
  // The field shown is the path the refusal must quote, here the same absolute path that was sent.
  const struct {
    const char* command;
    fw::Json args;
    std::string shown;
  } cases[] = {
      {"read_file", {{"path", secret}}, secret},
      {"read_text_file", {{"path", secret}}, secret},
      {"exists", {{"path", secret}}, secret},
      {"stat", {{"path", secret}}, secret},
      {"lstat", {{"path", secret}}, secret},
      {"read_dir", {{"path", folder}}, folder},
      {"write_file", {{"path", secret}, {"data", {1, 2}}}, secret},
      {"write_text_file", {{"path", secret}, {"data", "overwritten"}}, secret},
      {"mkdir", {{"path", fresh}}, fresh},
      {"remove", {{"path", secret}}, secret},
      {"remove", {{"path", folder}, {"options", {{"recursive", true}}}}, folder},
  };
  // EXPECT lets the remaining rows run after a failure, and the trace tells which command and
  // arguments failed.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
    EXPECT_EQ(error(c.command, c.args), "forbidden path: " + c.shown);
  }
  // read() goes straight to the disk and gives an empty string for a file that is gone, so this
  // one comparison catches an overwrite as well as a removal.
  EXPECT_EQ(read(outside() / "secret.txt"), "secret");
  EXPECT_TRUE(fs::is_directory(outside() / "folder"));
  EXPECT_FALSE(fs::exists(outside() / "fresh"));
}

// Inside the scope, a FIFO with no writer would hold the reading worker for good and a device
// never ends; a path of thousands of characters is refused before any lookup.
TEST_F(FsPluginTest, ReadsTakeOnlyRegularFilesAndPathsOfSaneLength) {
  // mkfifo makes only the last part of a path, so the folder has to be there first.
  fs::create_directories(app_data());
  const auto fifo = app_data() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Grows by two characters a step and stops at 5000 or 5001, past the 4095 in the expected
  // message. The text still begins with the allowed folder, so length is the only ground for
  // refusing it.
  std::string deep = app_data().string();
  while (deep.size() < 5000) deep += "/a";
  // The FIFO and the directory both lie inside the scope but fail differently: the FIFO gets the
  // plug-in's refusal, the directory the system's own error text.
  const struct {
    const char* command;
    fw::Json args;
    std::string error;
  } cases[] = {
      {"read_file", {{"path", fifo.string()}}, "forbidden path: " + fifo.string()},
      {"read_text_file", {{"path", fifo.string()}}, "forbidden path: " + fifo.string()},
      {"read_file", {{"path", app_data().string()}}, "Is a directory (os error 21)"},
      {"read_file", {{"path", deep}}, "forbidden path: the path is longer than 4095 characters"},
      {"write_file", {{"path", deep}, {"data", {1}}}, "forbidden path: the path is longer than 4095 characters"},
      {"exists", {{"path", deep}}, "forbidden path: the path is longer than 4095 characters"},
  };
  for (const auto& c : cases) {
    // Cut to 120 characters, since the arguments with the deep path would fill the trace with
    // thousands.
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump().substr(0, 120));
    // Times the whole call, so the right answer given only after a long wait fails as well.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(error(c.command, c.args), c.error);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
  }
  // Asking whether the FIFO exists is allowed; only reading it is refused. Coming after the
  // refused reads, the call also shows that they left the host able to answer.
  EXPECT_TRUE(host_.call("plugin:fs|exists", {{"path", fifo.string()}}).ok) << "the worker pool still answers";
}

TEST_F(FsPluginTest, DotDotOutOfABaseDirectoryIsRefused) {
  write(outside() / "secret.txt", "secret");
  // Seen from data/com.velmora3.app, the first ".." leads to data, the second to the home's root,
  // and the rest down into outside.
  std::string relative = "../../outside/secret.txt";
  // Joining with / does not collapse "..", so the expected message quotes the path with its dots
  // still in it.
  EXPECT_EQ(error("read_text_file", {{"path", relative}, {"options", {{"baseDir", "AppData"}}}}),
            "forbidden path: " + (app_data() / relative).string());
  EXPECT_EQ(error("write_text_file", {{"path", relative}, {"data", "x"}, {"options", {{"baseDir", "AppData"}}}}),
            "forbidden path: " + (app_data() / relative).string());
  EXPECT_EQ(read(outside() / "secret.txt"), "secret");
}

TEST_F(FsPluginTest, ALinkInsideTheScopeCannotLeadOutOfIt) {
  fs::create_directories(app_data());
  // The folder is made before the link, so "door" leads to a real directory and the paths through
  // it could be opened.
  fs::create_directories(outside());
  fs::create_directory_symlink(outside(), app_data() / "door");
  write(outside() / "secret.txt", "secret");
  // The text of this path stays below the application's folder and has no ".."; only following the
  // link shows that it ends outside.
  EXPECT_EQ(error("read_text_file", {{"path", "door/secret.txt"}, {"options", {{"baseDir", "AppData"}}}}),
            "forbidden path: " + (app_data() / "door/secret.txt").string());
  // The file does not exist yet, so the refusal has to come from where its parent folder leads.
  EXPECT_EQ(error("write_text_file", {{"path", "door/planted.txt"}, {"data", "x"}, {"options", {{"baseDir", "AppData"}}}}),
            "forbidden path: " + (app_data() / "door/planted.txt").string());
  EXPECT_FALSE(fs::exists(outside() / "planted.txt"));
}

TEST_F(FsPluginTest, DocumentsAreOpenOnlyInsideTheSampleModelLibrary) {
  // This also creates Documents itself, so the refused write further down cannot be failing for
  // want of a folder.
  fs::create_directories(documents() / "Velmora3-3DAsset");
  value("write_text_file", {{"path", "Velmora3-3DAsset/boat.obj"}, {"data", "o boat"}, {"options", {{"baseDir", "Document"}}}});
  EXPECT_EQ(read(documents() / "Velmora3-3DAsset" / "boat.obj"), "o boat");
  // Same base directory as the write that worked, but one level above the library, which is the
  // only part of Documents in the scope.
  EXPECT_EQ(error("write_file", {{"path", "notes.txt"}, {"data", {1}}, {"options", {{"baseDir", "Document"}}}}),
            "forbidden path: " + (documents() / "notes.txt").string());
  EXPECT_FALSE(fs::exists(documents() / "notes.txt"));
}

TEST_F(FsPluginTest, CopyAndRenameCheckBothPaths) {
  write(app_data() / "inside.txt", "inside");
  write(outside() / "secret.txt", "secret");
  const std::string inside = (app_data() / "inside.txt").string();
  const std::string secret = (outside() / "secret.txt").string();
  const std::string leaked = (outside() / "leaked.txt").string();
  const std::string pulled = (app_data() / "pulled.txt").string();
  // Each command runs once with only its target outside and once with only its source outside;
  // shown is the path at fault. The last row does it with relative paths, where ".." leaves the
  // base directory.
  const struct {
    const char* command;
    fw::Json args;
    std::string shown;
  } cases[] = {
      {"copy_file", {{"fromPath", inside}, {"toPath", leaked}}, leaked},
      {"copy_file", {{"fromPath", secret}, {"toPath", pulled}}, secret},
      {"rename", {{"oldPath", inside}, {"newPath", leaked}}, leaked},
      {"rename", {{"oldPath", secret}, {"newPath", pulled}}, secret},
      {"copy_file",
       {{"fromPath", "inside.txt"}, {"toPath", "../../outside/leaked.txt"},
        {"options", {{"fromPathBaseDir", "AppData"}, {"toPathBaseDir", "AppData"}}}},
       (app_data() / "../../outside/leaked.txt").string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
    EXPECT_EQ(error(c.command, c.args), "forbidden path: " + c.shown);
  }
  // A rename that went ahead would have taken this file away, and a copy or rename inwards would
  // have left pulled.txt.
  EXPECT_EQ(read(app_data() / "inside.txt"), "inside");
  EXPECT_EQ(read(outside() / "secret.txt"), "secret");
  EXPECT_FALSE(fs::exists(outside() / "leaked.txt"));
  EXPECT_FALSE(fs::exists(app_data() / "pulled.txt"));
}

TEST_F(FsPluginTest, CopyAndRenameInsideTheScopeUseTheirOwnBaseDirectories) {
  write(app_cache() / "download.bin", "payload");
  // The target folders are made here, so the two commands have only files to deal with.
  fs::create_directories(app_data() / "projects");
  fs::create_directories(app_config());
  // The two paths are relative to different folders, so using one base directory for both would
  // miss the source or misplace the copy.
  value("copy_file", {{"fromPath", "download.bin"}, {"toPath", "projects/copy.bin"},
                      {"options", {{"fromPathBaseDir", "AppCache"}, {"toPathBaseDir", "AppData"}}}});
  EXPECT_EQ(read(app_cache() / "download.bin"), "payload");
  EXPECT_EQ(read(app_data() / "projects" / "copy.bin"), "payload");
  // Moves the copy made above on into a third folder, so this step depends on the copy having
  // worked.
  value("rename", {{"oldPath", "projects/copy.bin"}, {"newPath", "moved.bin"},
                   {"options", {{"oldPathBaseDir", "AppData"}, {"newPathBaseDir", "AppConfig"}}}});
  EXPECT_FALSE(fs::exists(app_data() / "projects" / "copy.bin"));
  EXPECT_EQ(read(app_config() / "moved.bin"), "payload");
}

}  // namespace
