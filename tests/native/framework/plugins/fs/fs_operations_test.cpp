/*
 * Runs the file commands against real folders and compares their answers with what is on disk.
 * Each test prepares its files directly or through the plugin, sends a command, and then checks
 * the reply, the resulting file, or both. Failures are compared word for word, including the
 * system's error number, and several tests look at the files again after a refused command to see
 * that nothing was lost.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>

#include "fs_test_host.hpp"

namespace {

using test::FsPluginTest;
namespace fs = std::filesystem;

// Builds only the path and options; callers add data at the top level themselves. The base
// directory is set last, so it is present whatever options were passed in.
fw::Json in_data(const std::string& path, fw::Json options = fw::Json::object()) {
  options["baseDir"] = "AppData";
  return {{"path", path}, {"options", std::move(options)}};
}

TEST_F(FsPluginTest, FailuresAnswerTheSystemsText) {
  write(app_data() / "file.txt", "x");
  fs::create_directories(app_data() / "full" / "inner");
  // All cases share one tree and rely on the earlier ones failing: full must survive the remove so
  // that copy_file can later report it as a directory. The numbers are Linux errno values.
  const struct {
    const char* command;
    fw::Json args;
    const char* error;
  } cases[] = {
      {"read_file", in_data("missing.bin"), "No such file or directory (os error 2)"},
      {"read_text_file", in_data("nowhere/missing.txt"), "No such file or directory (os error 2)"},
      {"read_file", in_data("full"), "Is a directory (os error 21)"},
      {"read_dir", in_data("file.txt"), "Not a directory (os error 20)"},
      {"stat", in_data("missing"), "No such file or directory (os error 2)"},
      {"mkdir", in_data("full"), "File exists (os error 17)"},
      {"mkdir", in_data("a/b/c"), "No such file or directory (os error 2)"},
      {"mkdir", in_data("file.txt/sub", {{"recursive", true}}), "Not a directory (os error 20)"},
      {"remove", in_data("full"), "Directory not empty (os error 39)"},
      {"remove", in_data("missing"), "No such file or directory (os error 2)"},
      {"write_file", [] {
         // A lambda is used because data has to sit beside options, where in_data cannot put it.
         // With create set to false, a missing file is an error and is not made.
         fw::Json args = in_data("new.bin", {{"create", false}});
         args["data"] = {1};
         return args;
       }(), "No such file or directory (os error 2)"},
      {"write_text_file", [] {
         fw::Json args = in_data("nowhere/new.txt");
         args["data"] = "x";
         return args;
       }(), "No such file or directory (os error 2)"},
      {"rename", {{"oldPath", "missing"}, {"newPath", "other"}, {"options", {{"oldPathBaseDir", "AppData"}, {"newPathBaseDir", "AppData"}}}},
       "No such file or directory (os error 2)"},
      {"copy_file", {{"fromPath", "full"}, {"toPath", "copy"}, {"options", {{"fromPathBaseDir", "AppData"}, {"toPathBaseDir", "AppData"}}}},
       "Is a directory (os error 21)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
    EXPECT_EQ(error(c.command, c.args), c.error);
  }
  // The refused copy of a folder must not leave an empty target behind.
  EXPECT_FALSE(fs::exists(app_data() / "copy"));
}

TEST_F(FsPluginTest, BytesRoundTripUnchanged) {
  fs::create_directories(app_data());
  std::vector<int> every(256);
  // Counts down from 255 to 0, so each byte value occurs exactly once.
  for (int i = 0; i < 256; ++i) every[i] = 255 - i;
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(7);
  std::vector<int> large(3 * 1024 * 1024);
  for (auto& byte : large) byte = static_cast<int>(random() & 0xff);
  const struct {
    const char* name;
    // A reference avoids copying the three-megabyte vector. The empty case binds to a temporary,
    // which lives as long as the array because brace initialisation of an aggregate extends it.
    const std::vector<int>& bytes;
  } cases[] = {{"every byte value", every}, {"three megabytes", large}, {"nothing", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fw::Json args = in_data("blob.bin");
    args["data"] = c.bytes;
    // All cases write the same file, so the empty one also shows that three megabytes of earlier
    // content are cut off.
    value("write_file", args);
    EXPECT_EQ(fs::file_size(app_data() / "blob.bin"), c.bytes.size());
    fw::Json back = value("read_file", in_data("blob.bin"));
    ASSERT_TRUE(back.is_array());
    // The comparison is made inside EXPECT_TRUE because EXPECT_EQ would print both arrays on
    // failure, millions of numbers in one case.
    EXPECT_TRUE(back == fw::Json(c.bytes)) << "the bytes read differ from those written";
  }
}

TEST_F(FsPluginTest, WriteFileAppendsOnlyWhenAskedAndRefusesValuesThatAreNoBytes) {
  fs::create_directories(app_data());
  fw::Json args = in_data("log.bin");
  args["data"] = {1, 2};
  value("write_file", args);
  args["options"]["append"] = true;
  value("write_file", args);
  // The same two bytes were written twice, the second time appended: [1,2] becomes [1,2,1,2].
  EXPECT_EQ(value("read_file", in_data("log.bin")), fw::Json::array({1, 2, 1, 2}));
  args["options"].erase("append");
  // With append gone the file is replaced, leaving two bytes and not six.
  value("write_file", args);
  EXPECT_EQ(value("read_file", in_data("log.bin")), fw::Json::array({1, 2}));

  const struct {
    const char* data;
    const char* error;
  } refused[] = {
      {"[0,256]", "invalid args `data` for command `write_file`: invalid value: 256, expected a byte from 0 to 255"},
      {"[-1]", "invalid args `data` for command `write_file`: invalid value: -1, expected a byte from 0 to 255"},
      {"[1.5]", "invalid args `data` for command `write_file`: invalid value: 1.5, expected a byte from 0 to 255"},
      {"[\"1\"]", "invalid args `data` for command `write_file`: invalid value: string, expected a byte from 0 to 255"},
      {"\"AAEC\"", "invalid args `data` for command `write_file`: invalid type: string, expected a sequence of bytes"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.data);
    args["data"] = fw::Json::parse(c.data);
    EXPECT_EQ(error("write_file", args), c.error);
  }
  // The refused calls had no append option, so opening the file for writing before checking the
  // data would have emptied it.
  EXPECT_EQ(value("read_file", in_data("log.bin")), fw::Json::array({1, 2}));
}

TEST_F(FsPluginTest, TextIsReadAsUtf8) {
  // The literals are split before "B" because B is a hex digit and would otherwise be read as part
  // of the \xFF or \xBD escape. The bytes EF BF BD are the UTF-8 form of U+FFFD, the replacement
  // character.
  const struct {
    const char* name;
    std::string stored;
    std::string read;
  } cases[] = {
      {"plain", "Tiefe 12 m – Wrack ü 水", "Tiefe 12 m – Wrack ü 水"},
      {"a byte-order mark is dropped", "\xEF\xBB\xBF{\"a\":1}", "{\"a\":1}"},
      {"bytes that are no UTF-8 become replacement characters", "A\xFF" "B", "A\xEF\xBF\xBD" "B"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write(app_data() / "text.txt", c.stored);
    EXPECT_EQ(value("read_text_file", in_data("text.txt")), c.read);
  }
  fw::Json args = in_data("written.txt");
  args["data"] = "first ü\n";
  value("write_text_file", args);
  args["options"]["append"] = true;
  args["data"] = "second\n";
  value("write_text_file", args);
  EXPECT_EQ(read(app_data() / "written.txt"), "first ü\nsecond\n");
}

TEST_F(FsPluginTest, FoldersAreMadeListedAndRemoved) {
  value("mkdir", in_data("projects/p1/traces", {{"recursive", true}}));
  value("mkdir", in_data("projects/p1/traces", {{"recursive", true}}));  // already there: no error
  value("mkdir", in_data("projects/p1/terrains"));
  write(app_data() / "projects/p1/project.json", "{}");
  fs::create_symlink(app_data() / "projects/p1/project.json", app_data() / "projects/p1/link.json");
  // The target gone is never created, which makes this a link that leads nowhere.
  fs::create_symlink(app_data() / "projects/p1/gone", app_data() / "projects/p1/dangling");

  // isSymlink describes the entry itself, while isFile and isDirectory follow the link. So
  // link.json is both a link and a file, and dangling is only a link. The array comparison depends
  // on order, so entries must come sorted by name.
  EXPECT_EQ(value("read_dir", in_data("projects/p1")), fw::Json::parse(R"([
    {"name":"dangling","isDirectory":false,"isFile":false,"isSymlink":true},
    {"name":"link.json","isDirectory":false,"isFile":true,"isSymlink":true},
    {"name":"project.json","isDirectory":false,"isFile":true,"isSymlink":false},
    {"name":"terrains","isDirectory":true,"isFile":false,"isSymlink":false},
    {"name":"traces","isDirectory":true,"isFile":false,"isSymlink":false}])"));

  EXPECT_EQ(value("exists", in_data("projects/p1/project.json")), true);
  EXPECT_EQ(value("exists", in_data("projects/p2")), false);
  // The path runs through a regular file, which the system reports as an error of its own; exists
  // must still answer false.
  EXPECT_EQ(value("exists", in_data("projects/p1/project.json/inner")), false);

  value("remove", in_data("projects/p1/link.json"));
  EXPECT_TRUE(fs::exists(app_data() / "projects/p1/project.json")) << "removing a link removed its target";
  // An empty folder goes without the recursive option; p1 still has entries and needs it.
  value("remove", in_data("projects/p1/terrains"));
  value("remove", in_data("projects/p1", {{"recursive", true}}));
  EXPECT_FALSE(fs::exists(app_data() / "projects/p1"));
  EXPECT_TRUE(fs::is_directory(app_data() / "projects"));
}

TEST_F(FsPluginTest, StatDescribesTheEntryAndLstatTheLinkItself) {
  write(app_data() / "model.glb", std::string(1234, 'x'));
  fs::create_symlink(app_data() / "model.glb", app_data() / "model-link.glb");
  struct stat info;
  // Asks the system directly, so the plugin's answers are checked against an independent source.
  ASSERT_EQ(::stat((app_data() / "model.glb").c_str(), &info), 0);

  fw::Json file = value("stat", in_data("model.glb"));
  EXPECT_EQ(file["size"], 1234);
  EXPECT_EQ(file["isFile"], true);
  EXPECT_EQ(file["isDirectory"], false);
  EXPECT_EQ(file["isSymlink"], false);
  // The time is in whole milliseconds: 5 s and 250,999,999 ns would give 5000 + 250 = 5250.
  EXPECT_EQ(file["mtime"], info.st_mtim.tv_sec * 1000 + info.st_mtim.tv_nsec / 1000000);
  EXPECT_EQ(file["ino"], info.st_ino);
  EXPECT_EQ(file["readonly"], false);

  fw::Json through = value("stat", in_data("model-link.glb"));
  // The same inode as the target proves that stat followed the link; lstat below must report a
  // different one.
  EXPECT_EQ(through["ino"], info.st_ino);
  fw::Json link = value("lstat", in_data("model-link.glb"));
  EXPECT_EQ(link["isSymlink"], true);
  EXPECT_EQ(link["isFile"], false);
  EXPECT_NE(link["ino"], info.st_ino);

  // An empty path stands for the base directory itself.
  fw::Json folder = value("stat", {{"path", ""}, {"options", {{"baseDir", "AppData"}}}});
  EXPECT_EQ(folder["isDirectory"], true);
}

TEST_F(FsPluginTest, CopyReplacesTheTargetKeepsTheModeAndNeverEmptiesAFileCopiedOntoItself) {
  write(app_data() / "tool.sh", "#!/bin/sh\n");
  fs::permissions(app_data() / "tool.sh", fs::perms::owner_all);
  // The old content is longer than the new, so a copy that failed to truncate the target would
  // leave a tail.
  write(app_data() / "old.sh", "a much longer old content that must not survive");
  fw::Json options{{"fromPathBaseDir", "AppData"}, {"toPathBaseDir", "AppData"}};
  value("copy_file", {{"fromPath", "tool.sh"}, {"toPath", "old.sh"}, {"options", options}});
  EXPECT_EQ(read(app_data() / "old.sh"), "#!/bin/sh\n");
  // The mask keeps only the read, write and execute bits of owner, group and others.
  EXPECT_EQ(fs::status(app_data() / "old.sh").permissions() & fs::perms::all, fs::perms::owner_all);

  std::string tool = (app_data() / "tool.sh").string();
  // The "./" makes the two paths differ as text while naming one file, so comparing strings would
  // not be enough to notice it. The message repeats the target as it was given, "./" included.
  EXPECT_EQ(error("copy_file", {{"fromPath", "tool.sh"}, {"toPath", "./tool.sh"}, {"options", options}}),
            "Copying the file failed: " + tool + " and " + (app_data() / "./tool.sh").string() + " are the same file");
  // Truncating the target before noticing that it is also the source would have left this file
  // empty.
  EXPECT_EQ(read(app_data() / "tool.sh"), "#!/bin/sh\n");
}

TEST_F(FsPluginTest, UnhandledGrantedNamesAreNotFound) {
  // Each name must get the same answer as a command that does not exist, even with well-formed
  // arguments.
  for (const char* command : {"open", "read", "truncate", "watch", "scope-app-index"}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(error(command, in_data("x")), std::string("Command plugin:fs|") + command + " not found");
  }
}

}  // namespace
