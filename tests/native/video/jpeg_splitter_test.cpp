/*
 * Checks how JPEG images are cut out of a byte stream that arrives in arbitrary pieces. Bytes that
 * may still belong to an image stay in a carry between calls, so a marker or image can span
 * chunks. The last test bounds that carry.
 */
#include "video/mjpeg_server/jpeg_splitter.hpp"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Lets gtest print a carry mismatch as one string.
std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// In the first case the chunk 11 FF yields nothing: 11 is dropped, but FF may open a marker and is
// carried. The next chunk begins with D8, completes the marker and ends the image with FF D9.
TEST(JpegSplitter, CutsFramesAcrossChunks) {
  const struct {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<Bytes> frames;
    Bytes carry;
  } cases[] = {
      {"start marker split after FF", {std::string("\x11\xFF", 2), std::string("\xD8\x01\x02\xFF\xD9", 5)},
       {{0xFF, 0xD8, 0x01, 0x02, 0xFF, 0xD9}}, {}},
      {"two whole images and half a third",
       {std::string("\xFF\xD8\x01\xFF\xD9\xFF\xD8\x02\xFF\xD9\xFF\xD8\x03", 13), std::string("\x04\xFF\xD9", 3)},
       {{0xFF, 0xD8, 0x01, 0xFF, 0xD9}, {0xFF, 0xD8, 0x02, 0xFF, 0xD9}, {0xFF, 0xD8, 0x03, 0x04, 0xFF, 0xD9}}, {}},
      {"garbage before the start marker", {std::string("abc\xFF\xD8\xFF\xD9zz", 9)}, {{0xFF, 0xD8, 0xFF, 0xD9}}, {}},
      {"four-byte image", {std::string("\xFF\xD8\xFF\xD9", 4)}, {{0xFF, 0xD8, 0xFF, 0xD9}}, {}},
      {"end marker never taken from the start marker", {std::string("\xFF\xD8\xD9", 3)}, {}, {0xFF, 0xD8, 0xD9}},
      {"garbage alone is dropped", {std::string("hello", 5)}, {}, {}},
      {"garbage ending in FF keeps the FF", {std::string("hello\xFF", 6)}, {}, {0xFF}},
      {"unfinished image is kept", {std::string("xx\xFF\xD8\x01\x02", 6)}, {}, {0xFF, 0xD8, 0x01, 0x02}},
      {"end marker split across chunks", {std::string("\xFF\xD8\x05\xFF", 4), std::string("\xD9", 1)},
       {{0xFF, 0xD8, 0x05, 0xFF, 0xD9}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One carry serves all chunks of a case and starts empty for the next.
    velmora::JpegCarry carry;
    std::vector<Bytes> frames;
    for (const auto& chunk : c.chunks) {
      for (auto& frame : velmora::extract_jpeg_frames(carry, chunk)) frames.push_back(std::move(frame));
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(text(carry.bytes), text(c.carry));
  }
}

TEST(JpegSplitter, DropsAnUnfinishedImageBeyondTheCarryBound) {
  velmora::JpegCarry carry;
  std::string start("\xFF\xD8", 2);
  velmora::extract_jpeg_frames(carry, start);
  // With the two start bytes already carried, kMaxBytes more exceed the bound by two, so the open
  // image is discarded.
  std::string filler(velmora::JpegCarry::kMaxBytes, '\x01');
  EXPECT_TRUE(velmora::extract_jpeg_frames(carry, filler).empty());
  EXPECT_TRUE(carry.bytes.empty());
  // The stream recovers with the next whole image.
  auto frames = velmora::extract_jpeg_frames(carry, std::string("\xFF\xD8\x07\xFF\xD9", 5));
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].size(), 5u);
}

}  // namespace
