/*
 * Checks which folder each base directory name stands for, both when file commands join a relative
 * path to it and when a page asks for the folder itself. Files are written through the plugin and
 * read straight from disk, or the other way round, so a wrong folder cannot cancel itself out.
 * Unknown names and mistyped options must come back as argument errors.
 */
#include <gtest/gtest.h>

#include "fs_test_host.hpp"

namespace {

using test::FsPluginTest;
namespace fs = std::filesystem;

TEST_F(FsPluginTest, ARelativePathIsJoinedToItsBaseDirectory) {
  const struct {
    const char* base;
    fs::path folder;
  } cases[] = {
      {"AppData", app_data()},
      {"AppLocalData", app_data()},
      {"AppConfig", app_config()},
      {"AppCache", app_cache()},
      {"AppLog", app_data() / "logs"},
      {"Document", documents()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
    // Converting to std::string makes this compare text; two C strings would compare by address.
    std::string relative = c.base == std::string("Document") ? "Velmora3-3DAsset/model.txt" : "note.txt";
    // The parent folders must exist first, because write_text_file does not create them.
    fs::create_directories((c.folder / relative).parent_path());
    // The base name doubles as the content. AppData and AppLocalData share one folder, so the
    // second must overwrite the first's note.txt for its own check to pass.
    value("write_text_file", {{"path", relative}, {"data", c.base}, {"options", {{"baseDir", c.base}}}});
    EXPECT_EQ(read(c.folder / relative), c.base);
    EXPECT_EQ(value("read_text_file", {{"path", relative}, {"options", {{"baseDir", c.base}}}}), c.base);
  }
}

TEST_F(FsPluginTest, AnAbsolutePathIsTakenAsItIsWithOrWithoutABaseDirectory) {
  write(app_data() / "projects" / "p1" / "project.json", "{}");
  std::string absolute = (app_data() / "projects" / "p1" / "project.json").string();
  EXPECT_EQ(value("read_text_file", {{"path", absolute}}), "{}");
  // The file is not under the AppCache folder, so finding it shows that the base is ignored for an
  // absolute path.
  EXPECT_EQ(value("read_text_file", {{"path", absolute}, {"options", {{"baseDir", "AppCache"}}}}), "{}");
  // A relative path without a base directory has no meaning for the host.
  EXPECT_EQ(error("read_text_file", {{"path", "projects/p1/project.json"}}), "forbidden path: projects/p1/project.json");
}

TEST_F(FsPluginTest, ABaseDirectoryThatIsNoKnownNameIsAnArgumentError) {
  // A number is refused as a type before any lookup, while an unknown string is quoted back. In
  // the last case the options are valid and only the path is missing.
  const struct {
    const char* args;
    const char* error;
  } cases[] = {
      {R"({"path":"a","options":{"baseDir":"Downloads"}})",
       R"(invalid args `options` for command `exists`: unknown base directory "Downloads")"},
      {R"({"path":"a","options":{"baseDir":16}})",
       "invalid args `options` for command `exists`: invalid type: number, expected a base directory name for baseDir"},
      {R"({"path":"a","options":"AppData"})", "invalid args `options` for command `exists`: invalid type: string, expected an object"},
      {R"({"options":{"baseDir":"AppData"}})", "invalid args `path` for command `exists`: command exists missing required key path"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(error("exists", fw::Json::parse(c.args)), c.error);
  }
}

TEST_F(FsPluginTest, ResolveDirectoryAnswersTheAbsoluteFolderOfEachName) {
  const struct {
    const char* name;
    fs::path folder;
  } cases[] = {
      {"AppData", app_data()},           {"AppLocalData", app_data()}, {"AppConfig", app_config()},
      {"AppCache", app_cache()},         {"AppLog", app_data() / "logs"}, {"Document", documents()},
      {"Home", home_.root()},            {"Resource", fw::executable_dir()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(host_.value("plugin:path|resolve_directory", {{"directory", c.name}}), c.folder.string());
  }
  // The trailing slash of the given path must not appear in the answer.
  EXPECT_EQ(host_.value("plugin:path|resolve_directory", {{"directory", "AppData"}, {"path", "projects/p1/"}}),
            (app_data() / "projects" / "p1").string());
  EXPECT_EQ(host_.error("plugin:path|resolve_directory", {{"directory", "Desktop"}}),
            R"(invalid args `directory` for command `resolve_directory`: unknown base directory "Desktop")");
}

}  // namespace
