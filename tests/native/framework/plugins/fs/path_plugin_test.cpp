/*
 * Checks the path plug-in's text operations by sending JSON arguments through the host and
 * comparing the JSON that comes back. The paths in the table need not exist.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "fs_test_host.hpp"

namespace {

using test::FsPluginTest;

TEST_F(FsPluginTest, PathTextOperationsGiveTheUsualResults) {
  // A relative path is resolved against the working directory, so the expected value has to be
  // built at run time.
  const std::string cwd = std::filesystem::current_path().string();
  // An absolute part does not restart a join: "a/", "/b", "", "../c" becomes a/b/../c and so a/c.
  // In resolve it does, so "/other" drops what came before it. normalize keeps a trailing slash,
  // while dirname and basename ignore it.
  const struct {
    const char* command;
    const char* args;
    fw::Json expected;
  } cases[] = {
      {"join", R"({"paths":["/data","projects","p1","terrain.bin"]})", "/data/projects/p1/terrain.bin"},
      {"join", R"({"paths":["a/","/b","","../c"]})", "a/c"},
      {"join", R"({"paths":[]})", "."},
      {"join", R"({"paths":["a",".."]})", "."},
      {"normalize", R"({"path":"/data//projects/./p1/../p2/"})", "/data/projects/p2/"},
      {"normalize", R"({"path":""})", "."},
      {"resolve", R"({"paths":["/data","projects","/other","x/../y"]})", "/other/y"},
      {"resolve", R"({"paths":["rel"]})", cwd + "/rel"},
      {"dirname", R"({"path":"/data/projects/p1/"})", "/data/projects"},
      {"dirname", R"({"path":"/data"})", "/"},
      {"dirname", R"({"path":"file.txt"})", "."},
      {"basename", R"({"path":"/data/p1/terrain.bin"})", "terrain.bin"},
      {"basename", R"({"path":"/data/p1/terrain.bin","ext":".bin"})", "terrain"},
      {"basename", R"({"path":"/data/p1/"})", "p1"},
      {"extname", R"({"path":"/data/video.mp4"})", ".mp4"},
      {"extname", R"({"path":"/data/archive.tar.gz"})", ".gz"},
      {"extname", R"({"path":"/data/.hidden"})", ""},
      {"extname", R"({"path":"/data/README"})", ""},
      {"is_absolute", R"({"path":"/data"})", true},
      {"is_absolute", R"({"path":"data"})", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args);
    EXPECT_EQ(host_.value(std::string("plugin:path|") + c.command, fw::Json::parse(c.args)), c.expected);
  }
  // One wrong element spoils the whole list, although the first is a valid string.
  EXPECT_EQ(host_.error("plugin:path|join", fw::Json::parse(R"({"paths":["a",1]})")),
            "invalid args `paths` for command `join`: invalid type: number, expected a string");
}

}  // namespace
