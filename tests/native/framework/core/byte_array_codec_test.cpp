/*
 * Checks the conversion between byte vectors and JSON arrays of numbers in both directions, and a
 * scan that reads byte elements until it meets something it can't take. Fixed tables pin exact
 * texts, refusals and stop positions, while larger inputs are compared with what a JSON library
 * prints or parses. Random inputs come from generators with fixed seeds, so a failing input comes
 * back on the next run.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "framework/core/bridge/byte_array_codec.hpp"
#include "framework/core/util/json.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The same size and seed give the same bytes on every run, since the standard fixes the number
// sequence of mt19937.
Bytes random_bytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  // Each draw has 32 bits and the cast keeps the low 8, so 0x1234 would become 0x34.
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

TEST(ByteArrayEncode, WritesCompactArrays) {
  const struct {
    Bytes bytes;
    const char* text;
  } cases[] = {
      {{}, "[]"},
      {{0}, "[0]"},
      {{0xFF, 0xD8, 0xFF}, "[255,216,255]"},
      {{9, 10, 99, 100, 199, 200}, "[9,10,99,100,199,200]"},
  };
  for (const auto& c : cases) EXPECT_EQ(fw::encode_byte_array(c.bytes), c.text);
}

// A JSON library's compact output is an independent oracle for every byte value and for size.
TEST(ByteArrayEncode, MatchesAJsonLibrarysCompactOutput) {
  Bytes every(256);
  for (int i = 0; i < 256; ++i) every[i] = static_cast<std::uint8_t>(i);
  for (const Bytes& bytes : {every, random_bytes(1 << 20, 7)})
    EXPECT_EQ(fw::encode_byte_array(bytes), fw::Json(bytes).dump());
}

TEST(ByteArrayEncode, AppendKeepsWhatWasThere) {
  std::string out = "{\"value\":";
  fw::append_byte_array(out, Bytes{1, 2});
  // An empty vector still adds its brackets, and no comma goes between two appended arrays:
  // separators are left to the caller.
  fw::append_byte_array(out, Bytes{});
  EXPECT_EQ(out, "{\"value\":[1,2][]");
}

TEST(ByteArrayDecode, RoundTripsEncodedBytes) {
  // The size doubles as the seed, so each length also gets its own content.
  for (std::size_t size : {0u, 1u, 255u, 65536u + 3u}) {
    Bytes bytes = random_bytes(size, static_cast<unsigned>(size));
    EXPECT_EQ(fw::decode_byte_array(fw::encode_byte_array(bytes)), bytes) << size;
  }
}

TEST(ByteArrayDecode, AcceptsExactlyArraysOfBytes) {
  const struct {
    const char* text;
    // No value means the text must be refused, which differs from an empty vector: "[]" gives the
    // latter, "{}" the former. Spelling counts as well as value, so 1.0 and 1e2 are refused
    // although both would fit a byte.
    std::optional<Bytes> bytes;
  } cases[] = {
      {"[]", Bytes{}},
      {" [ \n] ", Bytes{}},
      {"[0]", Bytes{0}},
      {"[0,0]", Bytes{0, 0}},
      {"[1, 2 ,\t3]", Bytes{1, 2, 3}},
      {"\r\n[255]\t", Bytes{255}},
      {"[256]", std::nullopt},
      {"[1000]", std::nullopt},
      {"[-1]", std::nullopt},
      {"[1.5]", std::nullopt},
      {"[1.0]", std::nullopt},
      {"[1e2]", std::nullopt},
      {"[01]", std::nullopt},
      {"[1,]", std::nullopt},
      {"[,1]", std::nullopt},
      {"[1 2]", std::nullopt},
      {"[1,2", std::nullopt},
      {"[1]x", std::nullopt},
      {"[\"1\"]", std::nullopt},
      {"[[1]]", std::nullopt},
      {"[null]", std::nullopt},
      {"{}", std::nullopt},
      {"", std::nullopt},
      {"[", std::nullopt},
      {"]", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(fw::decode_byte_array(c.text), c.bytes) << c.text;
}

// Mostly bytes, with every kind of element the fast paths must refuse or hand on, at random
// places: a JSON library decides what each text is.
TEST(ByteArrayDecode, AgreesWithAJsonLibraryOnRandomArrays) {
  // Some of these keep the array valid, such as " 5" with its space, while others spoil the whole
  // text. The empty string can leave two commas side by side, or a valid "[]" when it is the sole
  // element.
  const char* odd[] = {"0",   "00",  "01", "007", "255", "256", "299", "300", "999", "1000", "-1",
                       "1.5", "1e2", "",   " 5",  "5 ",  "\n7", "[1]", "\"x\"", "null", "2 5"};
  std::mt19937 random(2024);
  for (int round = 0; round < 3000; ++round) {
    const int count = 1 + static_cast<int>(random() % 120);
    std::string text = random() % 8 == 0 ? " [" : "[";
    for (int i = 0; i < count; ++i) {
      if (i) text += random() % 50 == 0 ? ", " : ",";
      if (random() % 40 == 0) text += odd[random() % std::size(odd)];
      else text += std::to_string(random() % 256);
    }
    text += random() % 8 == 0 ? "] " : "]";
    SCOPED_TRACE(text);
    // With exceptions turned off, malformed text comes back as a discarded value, and expected
    // then stays without a value.
    const fw::Json reference = fw::Json::parse(text, nullptr, false);
    std::optional<Bytes> expected;
    if (!reference.is_discarded()) {
      // Set before the loop, so that an array without elements expects an empty vector and not a
      // refusal.
      expected = Bytes{};
      for (const auto& element : reference) {
        // The library stores a plain non-negative integer as unsigned, so -1, 1.5, 1e2, null and
        // nested arrays fail the first check and 256 fails the second. One such element refuses
        // the whole array, whatever was gathered before it.
        if (!element.is_number_unsigned() || element.get<std::uint64_t>() > 255) {
          expected.reset();
          break;
        }
        expected->push_back(static_cast<std::uint8_t>(element.get<std::uint64_t>()));
      }
    }
    ASSERT_EQ(fw::decode_byte_array(text), expected);
  }
}

TEST(ByteArrayScan, StopsWhereGenericReadingMustGoOn) {
  using Stop = fw::ByteScan::Stop;
  const struct {
    std::string elements;  // the text after '['
    // AtElement leaves an element still to be read. AfterElement means one was read but neither
    // comma nor bracket followed: in "7 x]" the space is skipped and the scan stops at x.
    Stop stop;
    // Counted from the first element. A refused number is not partly consumed: "1,256]" stops at
    // 2, where 256 begins, with 1 already read. Closed points past the bracket, hence 4 for
    // "1,2]".
    std::size_t stopped_at;
    Bytes read;
  } cases[] = {
      {"1,2]", Stop::Closed, 4, {1, 2}},
      {"1,2,x]", Stop::AtElement, 4, {1, 2}},
      {"1,256]", Stop::AtElement, 2, {1}},
      {"1,2.5]", Stop::AtElement, 2, {1}},
      {"7 x]", Stop::AfterElement, 2, {7}},
      {"7", Stop::AfterElement, 1, {7}},
      {"", Stop::AtElement, 0, {}},
  };
  for (const auto& c : cases) {
    Bytes read;
    const char* first = c.elements.data();
    fw::ByteScan scan = fw::scan_byte_elements(first, first + c.elements.size(), read);
    EXPECT_EQ(scan.stop, c.stop) << c.elements;
    EXPECT_EQ(static_cast<std::size_t>(scan.next - first), c.stopped_at) << c.elements;
    EXPECT_EQ(read, c.read) << c.elements;
  }
}

}  // namespace
