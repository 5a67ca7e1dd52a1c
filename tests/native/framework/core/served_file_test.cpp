/*
 * Checks how a file in the data folder is answered to a window: which bytes are chosen, which
 * status and headers go out, and which requests are refused. fw::choose_range is tried alone
 * first; then Served joins a scope, a rule and a real file of 1000 bytes, and its answer() runs
 * the whole of fw::answer_served_file. An answer carries either an open file with an offset and a
 * length, or text, and body_of() turns both into a string to compare.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "framework/core/scopes/app_paths.hpp"
#include "framework/core/scopes/path_confinement.hpp"
#include "framework/core/served_files/byte_range.hpp"
#include "framework/core/served_files/served_file.hpp"
#include "support/temp_home.hpp"

namespace fs = std::filesystem;
using Kind = fw::RangeChoice::Kind;

namespace {

TEST(ChooseRange, TakesOneRangeAndIgnoresWhatItDoesNotTake) {
  // A header that is malformed, reversed or lists several ranges falls back to the whole file,
  // while a well-formed range that starts at or past byte 1000 is unsatisfiable. The start with
  // twenty nines does not fit in 64 bits and counts as malformed.
  const struct {
    std::optional<std::string_view> header;
    Kind kind;
    // Both ends are inclusive, so the last byte of 1000 is 999. A suffix counts back from the end:
    // "bytes=-500" gives 1000 - 500 = 500 up to 999.
    std::uint64_t first, last;
  } cases[] = {
      {std::nullopt, Kind::Whole, 0, 0},
      {"bytes=0-0", Kind::Part, 0, 0},
      {"bytes=100-", Kind::Part, 100, 999},
      {"bytes=-500", Kind::Part, 500, 999},
      {"bytes=-5000", Kind::Part, 0, 999},    // more than the file: all of it
      {"bytes=900-5000", Kind::Part, 900, 999},  // a last byte past the end stops at the end
      {"bytes=999-999", Kind::Part, 999, 999},
      {"bytes=10-5", Kind::Whole, 0, 0},      // not a range: ignored
      {"bytes=1000-", Kind::Unsatisfiable, 0, 0},
      {"bytes=5000-6000", Kind::Unsatisfiable, 0, 0},
      {"bytes=-0", Kind::Unsatisfiable, 0, 0},
      {"bytes=0-10, 20-30", Kind::Whole, 0, 0},
      {"bytes=abc-", Kind::Whole, 0, 0},
      {"items=0-10", Kind::Whole, 0, 0},
      {"bytes=", Kind::Whole, 0, 0},
      {"bytes=5", Kind::Whole, 0, 0},
      {"bytes=99999999999999999999-", Kind::Whole, 0, 0},
  };
  for (const auto& c : cases) {
    const auto choice = fw::choose_range(c.header, 1000);
    SCOPED_TRACE(std::string(c.header.value_or("(none)")));
    EXPECT_EQ(choice.kind, c.kind);
    // The ends mean something only for a part; the zeros in the other rows are fillers.
    if (c.kind == Kind::Part) {
      EXPECT_EQ(std::pair(choice.first, choice.last), std::pair(c.first, c.last));
    }
  }
  // An empty file has no byte 0, so even the widest open range cannot be met.
  EXPECT_EQ(fw::choose_range("bytes=0-", 0).kind, Kind::Unsatisfiable);
}

// A data folder holding one file of 1000 known bytes, answered to the windows the rule names.
struct Served {
  test::TempHome home;
  fs::path data = home.root() / "data" / "app";
  fw::FsScope scope;
  fw::PickedPaths picks;
  std::vector<fs::path> never;
  // Holds the windows that may ask, the test a path must pass, and the content type sent with the
  // file.
  fw::ServedFileRule rule{{"video", "main"}, [](std::string_view path) { return path.ends_with(".mp4"); }, "video/mp4"};

  Served() {
    fs::create_directories(data / "v");
    std::ofstream out(data / "v" / "a.mp4", std::ios::binary);
    // 251 does not divide the usual block sizes, so a read from the wrong place shows up: an
    // offset wrong by 256 shifts each value by 5.
    for (int i = 0; i < 1000; ++i) out.put(static_cast<char>(i % 251));
    scope.allow_directory(data, true);
  }

  fw::FileAnswer answer(const std::string& path, std::optional<std::string_view> range = std::nullopt,
                        const std::string& label = "video") const {
    const fw::PathConfinement confinement{scope, picks, never, fs::path()};
    return fw::answer_served_file(&rule, confinement, data, label, path, range);
  }
};

// Names are compared exactly, case included. A missing header gives an empty string, which is what
// the cases expect of Content-Range on a whole-file answer.
std::string header_of(const fw::FileAnswer& answer, const std::string& name) {
  for (const auto& [key, value] : answer.headers)
    if (key == name) return value;
  return "";
}

std::string body_of(const fw::FileAnswer& answer) {
  if (!answer.file) return answer.text;
  std::string bytes(answer.length, '\0');
  // pread starts at the given offset and leaves the descriptor's own position alone. A short read
  // fails the check.
  EXPECT_EQ(::pread(answer.file.get(), bytes.data(), bytes.size(), static_cast<off_t>(answer.offset)),
            static_cast<ssize_t>(bytes.size()));
  return bytes;
}

TEST(ServedFile, AnswersTheWholeFileOrTheRangeAskedAndRefusesTheRest) {
  Served served;
  const struct {
    std::optional<std::string_view> range;
    unsigned status;
    std::string content_range;
    std::uint64_t offset, length;
  } cases[] = {
      {std::nullopt, 200, "", 0, 1000},
      {"bytes=0-0", 206, "bytes 0-0/1000", 0, 1},
      {"bytes=100-", 206, "bytes 100-999/1000", 100, 900},
      {"bytes=-500", 206, "bytes 500-999/1000", 500, 500},
      {"bytes=10-5", 200, "", 0, 1000},
      {"bytes=2000-", 416, "bytes */1000", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.range.value_or("(none)")));
    const auto answer = served.answer("v/a.mp4", c.range);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(header_of(answer, "Content-Range"), c.content_range);
    EXPECT_EQ(header_of(answer, "Cache-Control"), "no-store");
    // An unsatisfiable range has no file behind it, so the checks on length and body below do not
    // apply.
    if (c.status == 416) {
      EXPECT_FALSE(answer.file);
      continue;
    }
    EXPECT_EQ(answer.content_type, "video/mp4");
    EXPECT_EQ(header_of(answer, "Accept-Ranges"), "bytes");
    EXPECT_EQ(std::pair(answer.offset, answer.length), std::pair(c.offset, c.length));
    const std::string body = body_of(answer);
    ASSERT_EQ(body.size(), c.length);
    // Byte i of the body is byte offset + i of the file: for "bytes=100-", body byte 151 is file
    // byte 251 and must be 0. The cast matters where char is signed, since values above 127 would
    // compare as negative.
    for (std::size_t i = 0; i < body.size(); ++i)
      ASSERT_EQ(static_cast<unsigned char>(body[i]), (c.offset + i) % 251) << "byte " << i;
  }
}

TEST(ServedFile, RefusesOtherWindowsPathsAndFilesAndNamesAMissingFile) {
  Served served;
  fs::create_directories(served.home.root() / "outside");
  std::ofstream(served.home.root() / "outside" / "b.mp4") << "secret";
  fs::create_symlink(served.home.root() / "outside" / "b.mp4", served.data / "v" / "out.mp4");
  fs::create_directory(served.data / "v" / "folder.mp4");
  // A pipe with no writer: an answer that opened it in blocking mode would hang here.
  ASSERT_EQ(::mkfifo((served.data / "v" / "pipe.mp4").c_str(), 0600), 0);
  // 404 is kept for paths that pass the rule and the confinement but name nothing, whether the
  // file or its whole folder is missing. What is refused gets 403, so the status does not tell
  // whether such a file exists.
  const struct {
    std::string path, label;
    unsigned status;
  } cases[] = {
      {"v/a.mp4", "main", 200},
      {"v/a.mp4", "other", 403},
      {"v/a.txt", "video", 403},           // not of the rule's form
      {"v/../../outside/b.mp4", "video", 403},
      {"v/out.mp4", "video", 403},          // a link out of the data folder
      {"v/folder.mp4", "video", 403},
      {"v/pipe.mp4", "video", 403},
      {"", "video", 403},
      {"v/missing.mp4", "video", 404},
      {"w/missing.mp4", "video", 404},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " for " + c.label);
    const auto answer = served.answer(c.path, std::nullopt, c.label);
    EXPECT_EQ(answer.status, c.status);
    if (c.status == 403) {
      EXPECT_TRUE(answer.text.starts_with("Forbidden: ")) << answer.text;
    }
    if (c.status == 404) {
      EXPECT_EQ(answer.text, "No such file or directory (os error 2)");
    }
    if (c.status != 200) {
      EXPECT_FALSE(answer.file);
    }
  }
  // With a null rule, the path and window that are otherwise answered get 403.
  const fw::PathConfinement confinement{served.scope, served.picks, served.never, fs::path()};
  EXPECT_EQ(fw::answer_served_file(nullptr, confinement, served.data, "video", "v/a.mp4", std::nullopt).status, 403u);
}

}  // namespace
