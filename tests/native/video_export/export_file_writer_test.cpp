/*
 * Checks write_export_bytes against a real file system: it replaces a file's content with exactly
 * the given bytes, and reports a target it cannot write as an fw::Error. The tests read the file
 * back in binary and look for files or folders that should not have appeared.
 */
#include "video_export/export_file_writer.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/core/util/error.hpp"
#include "support/temp_home.hpp"

namespace {

namespace fs = std::filesystem;

std::string content_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(WriteExportBytes, NeverCreatesTheFolder) {
  test::TempHome home;
  const fs::path target = home.root() / "missing" / "report.pdf";
  try {
    velmora::write_export_bytes(target, {1, 2, 3});
    ADD_FAILURE() << "accepted";
  } catch (const fw::Error& e) {
    EXPECT_STREQ(e.what(), "No such file or directory (os error 2)");
  }
  EXPECT_FALSE(fs::exists(target.parent_path()));
}

TEST(WriteExportBytes, CreatesOrTruncatesToExactlyTheBytes) {
  test::TempHome home;
  const fs::path target = home.root() / "mesh.glb";
  // The order matters, as each write meets the file left by the one before. The middle row holds
  // zero, line ends and bytes above 127, which text handling could change; the last must shrink
  // five bytes to none.
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } writes[] = {
      {"empty into a new file", {}},
      {"bytes over the empty file", {0, 10, 13, 255, 128}},
      {"empty over a file with content", {}},
  };
  for (const auto& w : writes) {
    SCOPED_TRACE(w.name);
    velmora::write_export_bytes(target, w.bytes);
    ASSERT_TRUE(fs::exists(target));
    EXPECT_EQ(content_of(target), std::string(w.bytes.begin(), w.bytes.end()));
  }
}

TEST(WriteExportBytes, RefusesTargetsTheSystemCannotTake) {
  test::TempHome home;
  fs::create_directories(home.root() / "folder");
  // The NUL path gives its length, 5, because a plain literal would end at the NUL and add
  // nothing.
  const struct {
    const char* name;
    std::string path;
    const char* error;
  } cases[] = {
      {"a folder", (home.root() / "folder").string(), "Is a directory (os error 21)"},
      {"a path holding NUL", (home.root() / "x").string() + std::string("\0.pdf", 5),
       "Writing the export failed: the path contains a NUL character"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      velmora::write_export_bytes(c.path, {1});
      ADD_FAILURE() << "accepted";
    } catch (const fw::Error& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
  // A system call would read the path only up to the NUL and create "x", so the refusal has to
  // come before the file is opened.
  EXPECT_FALSE(fs::exists(home.root() / "x"));
}

}  // namespace
