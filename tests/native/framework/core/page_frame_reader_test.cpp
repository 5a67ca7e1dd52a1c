/*
 * Checks how a binary page frame becomes one JSON message. The frame holds a header length, a JSON
 * header and the raw bytes of the byte arguments in a row; the header gives a mark and the list of
 * byte lengths, and a text made of the mark and an index stands where an argument belongs. The
 * reader swaps these texts for byte nodes and drops the two helper fields. The tests cover
 * placing, reuse of the posted buffer, lookalike texts and broken layouts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/util/error.hpp"
#include "framework/core/bridge/page_frame_reader.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes frame(const std::string& header, const std::vector<Bytes>& parts) {
  Bytes out;
  const auto n = static_cast<std::uint32_t>(header.size());
  // The header length goes first as four bytes, lowest first: 300 becomes 2c 01 00 00. Part
  // lengths are not written here but stated in the header, which lets a test make them disagree.
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(n >> shift));
  out.insert(out.end(), header.begin(), header.end());
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The doubled backslash leaves a JSON escape in the header text. Once parsed, the mark starts with
// a NUL character, so its visible rest alone is not a mark.
const std::string kMark = "\\u0000bytes-k3j9x:";

// Both arguments go in as raw JSON, unchecked, so a test can name an index or a length that the
// parts do not have.
std::string header(const std::string& args, const std::string& lengths) {
  return R"({"id":7,"cmd":"write_export_file","bytesMark":")" + kMark + R"(","bytesLengths":)" + lengths +
         R"(,"args":)" + args + "}";
}

TEST(PageFrameReader, PutsEachByteArgumentWhereItsMarkStands) {
  const Bytes first{0, 1, 2, 255};
  const Bytes second(70000, 9);
  const auto message = fw::read_page_frame(frame(
      header(R"({"path":"/tmp/a.bin","data":")" + kMark + R"(0","more":{"list":[")" + kMark + R"(1",3]}})",
             "[4,70000]"),
      {first, second}));
  EXPECT_EQ(message.at("id"), 7);
  EXPECT_EQ(message.at("cmd"), "write_export_file");
  EXPECT_FALSE(message.contains("bytesMark"));
  EXPECT_FALSE(message.contains("bytesLengths"));
  const auto& args = message.at("args");
  EXPECT_EQ(args.at("path"), "/tmp/a.bin");
  ASSERT_TRUE(args.at("data").is_binary());
  EXPECT_EQ(Bytes(args.at("data").get_binary()), first);
  ASSERT_TRUE(args.at("more").at("list").at(0).is_binary());
  EXPECT_EQ(args.at("more").at("list").at(0).get_binary().size(), 70000u);
  EXPECT_EQ(args.at("more").at("list").at(1), 3);
}

TEST(PageFrameReader, ATakenFrameGivesTheSameCallWithItsBufferInTheLastArgument) {
  struct Case {
    const char* name;
    std::string args;
    std::string lengths;
    std::vector<Bytes> parts;
  };
  const std::string mark = kMark;
  const Case cases[] = {
      {"one argument", R"({"data":")" + mark + R"(0"})", "[5]", {Bytes{1, 2, 3, 4, 5}}},
      {"the last named first", R"({"b":")" + mark + R"(1","a":")" + mark + R"(0"})", "[2,3]", {Bytes{7, 8}, Bytes{9, 9, 9}}},
      {"an empty last one", R"({"a":")" + mark + R"(0","b":")" + mark + R"(1"})", "[2,0]", {Bytes{7, 8}, Bytes{}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes posted = frame(header(c.args, c.lengths), c.parts);
    const fw::Json borrowed = fw::read_page_frame(std::span<const std::uint8_t>(posted));
    Bytes taken = posted;
    // Moving a vector hands over its storage, so finding the same address afterwards shows that
    // the last part stayed in the posted buffer.
    const auto* buffer = taken.data();
    const fw::Json adopted = fw::read_page_frame(std::move(taken));
    EXPECT_EQ(adopted, borrowed);
    // An empty part has no bytes whose address could be compared, so that case is checked for
    // equal content alone.
    if (!c.parts.back().empty()) {
      // Last means the highest index, not the last place in the arguments. Where a mark with index
      // 1 is present, that is key b; the single-part case uses data.
      const auto& last = adopted.at("args").at(c.args.find(mark + "1") != std::string::npos ? "b" : "data");
      EXPECT_EQ(last.get_binary().data(), buffer) << "the last argument was copied";
    }
  }
}

TEST(PageFrameReader, LeavesTextsThatOnlyLookLikeAMarkAlone) {
  // The text under a is the mark with a whole index. b lacks the index, c has an x after it and d
  // lacks the leading NUL, so these stay texts and the one empty part is named once.
  const auto message = fw::read_page_frame(frame(
      header(R"({"a":")" + kMark + R"(0","b":")" + kMark + R"(","c":")" + kMark + R"(0x","d":"bytes-k3j9x:0"})",
             "[0]"),
      {Bytes{}}));
  const auto& args = message.at("args");
  ASSERT_TRUE(args.at("a").is_binary());
  EXPECT_TRUE(args.at("a").get_binary().empty());
  for (const char* key : {"b", "c", "d"}) EXPECT_TRUE(args.at(key).is_string()) << key;
}

TEST(PageFrameReader, RefusesFramesThatBreakTheLayout) {
  const Bytes two{1, 2};
  struct Case {
    const char* name;
    Bytes frame;
    const char* cause;
  };
  Bytes long_header = frame(header(R"({"d":")" + kMark + R"(0"})", "[2]"), {two});
  // Raises the lowest byte of the header length from 121 to 255, more than the 123 bytes that
  // follow it.
  long_header[0] = 0xff;
  const Case cases[] = {
      {"short", Bytes{1, 0}, "shorter than its header length"},
      {"header past the end", long_header, "header runs past"},
      {"part past the end", frame(header(R"({"d":")" + kMark + R"(0"})", "[3]"), {two}), "runs past the end"},
      {"trailing bytes", frame(header(R"({"d":")" + kMark + R"(0"})", "[1]"), {two}), "bytes follow"},
      {"unknown index", frame(header(R"({"d":")" + kMark + R"(1"})", "[2]"), {two}), "not there"},
      {"named twice", frame(header(R"({"d":")" + kMark + R"(0","e":")" + kMark + R"(0"})", "[2]"), {two}),
       "named twice"},
      {"not named", frame(header(R"({"d":1})", "[2]"), {two}), "not named"},
      {"no mark", frame(R"({"id":1,"cmd":"x","bytesLengths":[],"args":{}})", {}), "no byte mark"},
      {"no lengths", frame(R"({"id":1,"cmd":"x","bytesMark":"0123456789","args":{}})", {}), "no byte lengths"},
      {"negative length", frame(header("{}", "[-1]"), {}), "whole number"},
      {"not json", frame("{nope", {}), "Reading the page message failed"},
  };
  for (const auto& c : cases) {
    try {
      fw::read_page_frame(c.frame);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const fw::Error& e) {
      // A fragment is enough to tell the causes apart and leaves the wording around it free.
      EXPECT_NE(std::string(e.what()).find(c.cause), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

}  // namespace
