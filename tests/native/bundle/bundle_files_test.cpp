/*
 * Calls the bundle copy, read and write functions directly on real temporary folders and checks
 * the error text and the files that result. The main test is a table: a case prepares a fresh
 * folder, acts once, is judged by one of three kinds of expectation and may then look at the disk.
 * The texts matter because "(os error 2)" and "(os error 3)" stand for a missing source, so
 * failures of another kind must carry neither. A second test sends a file of several megabytes
 * through write and read.
 */
#include "bundle/bundle_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "framework/core/util/error.hpp"
#include "support/temp_home.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The parent folders come first, because an output stream does not create them and would fail
// silently here.
void put(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// A missing file gives nullopt and an empty one gives "", so the cases that expect "" also prove
// that the file exists.
std::optional<std::string> content_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool has_marker(const std::string& text) {
  return text.find("(os error 2)") != std::string::npos || text.find("(os error 3)") != std::string::npos;
}

// `setup` and `check` may be null and are tested before use; `act` is called without a test and
// must be set.
struct Case {
  const char* name;
  std::function<void(const fs::path& root)> setup;
  std::function<void(const fs::path& root)> act;
  // The exact error, "" for success, or nullopt for "fails with a text that has no marker".
  std::optional<std::string> error;
  // Runs after an expected failure too, to show that nothing was left behind.
  std::function<void(const fs::path& root)> check;
};

// The number tells the two apart: 2 when the folder exists but the file does not, 3 when the
// folder itself is missing.
const std::string kMissingFile = "No such file or directory (os error 2)";
const std::string kMissingFolder = "No such file or directory (os error 3)";

TEST(BundleFiles, AnswerWithTheTextsThePageRecognises) {
  // under the case's own folder, so a file left elsewhere cannot decide the check
  const auto nul_path = [](const fs::path& r) { return r.string() + std::string("/a\0b", 4); };
  // The NUL path is built with an explicit length of 4, because "/a\0b" taken as a plain C string
  // would end at "/a". A function that cut the path there would create "a" in the case's folder,
  // which the write case looks for. The copy onto itself names the target "./a.bin", so comparing
  // path texts would not reveal that both are one file, and emptying the target first would lose
  // "keep".
  const Case cases[] = {
      {"copy from a missing file in an existing folder", [](auto& r) { fs::create_directories(r / "in"); },
       [](auto& r) { velmora::copy_bundle_file(r / "in/gone.bin", r / "out/x.bin"); }, kMissingFile, nullptr},
      {"copy from a file whose folder is missing", nullptr,
       [](auto& r) { velmora::copy_bundle_file(r / "nowhere/gone.bin", r / "out/x.bin"); }, kMissingFolder, nullptr},
      {"read a missing file in an existing folder", nullptr,
       [](auto& r) { velmora::read_bundle_file(r / "gone.bin"); }, kMissingFile, nullptr},
      {"read a file whose folder is missing", nullptr,
       [](auto& r) { velmora::read_bundle_file(r / "nowhere/deeper/gone.bin"); }, kMissingFolder, nullptr},
      {"copy a folder given as the source", [](auto& r) { fs::create_directories(r / "folder"); },
       [](auto& r) { velmora::copy_bundle_file(r / "folder", r / "out/x.bin"); }, std::nullopt, nullptr},
      {"read a folder", [](auto& r) { fs::create_directories(r / "folder"); },
       [](auto& r) { velmora::read_bundle_file(r / "folder"); }, std::nullopt, nullptr},
      // A destination-side miss must not look like a missing source to the page.
      {"copy into a folder chain blocked by a file", [](auto& r) { put(r / "a.bin", "x"); put(r / "blocker", ""); },
       [](auto& r) { velmora::copy_bundle_file(r / "a.bin", r / "blocker/sub/x.bin"); }, std::nullopt,
       [](auto& r) { EXPECT_FALSE(fs::exists(r / "blocker/sub")); }},
      {"write into a folder chain blocked by a file", [](auto& r) { put(r / "blocker", ""); },
       [](auto& r) { velmora::write_bundle_file(r / "blocker/x.bin", {1}); }, std::nullopt, nullptr},
      {"copy from a path holding NUL", nullptr,
       [&](auto& r) { velmora::copy_bundle_file(nul_path(r), r / "x.bin"); }, std::nullopt,
       [](auto& r) { EXPECT_FALSE(fs::exists(r / "x.bin")); }},
      {"read a path holding NUL", nullptr, [&](auto& r) { velmora::read_bundle_file(nul_path(r)); }, std::nullopt, nullptr},
      {"write a path holding NUL", nullptr, [&](auto& r) { velmora::write_bundle_file(nul_path(r), {1}); }, std::nullopt,
       [](auto& r) { EXPECT_FALSE(fs::exists(r / "a")); }},
      {"copy onto an existing longer file replaces it",
       [](auto& r) { put(r / "a.bin", "new"); put(r / "b.bin", "old and much longer"); },
       [](auto& r) { velmora::copy_bundle_file(r / "a.bin", r / "b.bin"); }, "",
       [](auto& r) { EXPECT_EQ(content_of(r / "b.bin"), "new"); }},
      {"copy into a missing folder chain creates it", [](auto& r) { put(r / "a.bin", std::string("z\0z", 3)); },
       [](auto& r) { velmora::copy_bundle_file(r / "a.bin", r / "x/y/z/b.bin"); }, "",
       [](auto& r) { EXPECT_EQ(content_of(r / "x/y/z/b.bin"), std::string("z\0z", 3)); }},
      {"copy a file onto itself keeps it", [](auto& r) { put(r / "a.bin", "keep"); },
       [](auto& r) { velmora::copy_bundle_file(r / "a.bin", r / "./a.bin"); }, "",
       [](auto& r) { EXPECT_EQ(content_of(r / "a.bin"), "keep"); }},
      {"copy of an empty file", [](auto& r) { put(r / "empty", ""); },
       [](auto& r) { velmora::copy_bundle_file(r / "empty", r / "copy"); }, "",
       [](auto& r) { EXPECT_EQ(content_of(r / "copy"), ""); }},
      {"write into a missing folder chain creates it", nullptr,
       [](auto& r) { velmora::write_bundle_file(r / "p/q/file.bin", {0, 255, 7}); }, "",
       [](auto& r) { EXPECT_EQ(content_of(r / "p/q/file.bin"), std::string("\0\xff\x07", 3)); }},
      {"write over an existing longer file truncates it", [](auto& r) { put(r / "f", "0123456789"); },
       [](auto& r) { velmora::write_bundle_file(r / "f", {'a', 'b'}); }, "",
       [](auto& r) { EXPECT_EQ(content_of(r / "f"), "ab"); }},
      {"write of no bytes makes an empty file", nullptr,
       [](auto& r) { velmora::write_bundle_file(r / "empty.bin", {}); }, "",
       [](auto& r) { EXPECT_EQ(content_of(r / "empty.bin"), ""); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Made inside the loop, so no case sees the files of an earlier one.
    test::TempHome home;
    const fs::path root = home.root() / "work";
    fs::create_directories(root);
    if (c.setup) c.setup(root);
    // Stays nullopt when `act` returns normally, which tells success from a failure with an empty
    // text.
    std::optional<std::string> failure;
    // Only fw::Error is caught. An exception of another type, such as a bare std::filesystem
    // error, escapes and fails the test, so the type is checked as well.
    try {
      c.act(root);
    } catch (const fw::Error& e) {
      failure = e.what();
    }
    if (!c.error) {
      // Must be an ASSERT, as the next line dereferences `failure`.
      ASSERT_TRUE(failure) << "succeeded";
      EXPECT_FALSE(has_marker(*failure)) << *failure;
    } else if (c.error->empty()) {
      EXPECT_FALSE(failure) << *failure;
    } else {
      // An unexpected success shows up as the text "succeeded" in the mismatch.
      EXPECT_EQ(failure.value_or("succeeded"), *c.error);
    }
    if (c.check) c.check(root);
  }
}

TEST(BundleFiles, ReadGivesEveryByteOfTheFile) {
  test::TempHome home;
  Bytes all(3 << 20);  // several read chunks
  // The i / 256 term shifts the pattern by one from block to block: byte 0 is 0, while byte 256 is
  // 1792 + 1 = 1793, which is 1 modulo 256. Neighbouring 256-byte blocks therefore differ, and a
  // small slip in position shows.
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  const fs::path file = home.root() / "big.bin";
  velmora::write_bundle_file(file, all);
  EXPECT_EQ(velmora::read_bundle_file(file), all);
  // Writing nothing over the 3 MiB file must cut it to zero length, and reading it back gives an
  // empty vector, not an error.
  velmora::write_bundle_file(file, {});
  EXPECT_TRUE(velmora::read_bundle_file(file).empty());
}

}  // namespace
