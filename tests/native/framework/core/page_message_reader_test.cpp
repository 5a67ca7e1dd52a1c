/*
 * Checks a JSON reader that turns long arrays of byte values into binary nodes while it parses.
 * The second argument sets how many elements an array may have and still stay ordinary: SIZE_MAX
 * turns the conversion off, and 0 makes one byte enough. Apart from those nodes the result must
 * equal what the JSON library reads, so several tests parse the same text both ways, expand the
 * nodes again and compare the dumps. Malformed text must throw fw::Error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "framework/core/bridge/byte_array_codec.hpp"
#include "framework/core/util/error.hpp"
#include "framework/core/bridge/page_message_reader.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Counts up from first modulo 256, without spaces: numbers(3, 255) gives [255,0,1].
std::string numbers(std::size_t count, int first = 0) {
  std::string text = "[";
  for (std::size_t i = 0; i < count; ++i) {
    if (i) text += ',';
    text += std::to_string((first + static_cast<int>(i)) % 256);
  }
  return text + "]";
}

// Holds the same sequence that numbers(count) writes as text, so it is what a byte node read from
// that text must contain.
Bytes counting_bytes(std::size_t count) {
  Bytes bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i % 256);
  return bytes;
}

// Without byte nodes the reader must agree with a JSON library on every value and its type.
TEST(PageMessageReader, AgreesWithAJsonLibraryOnValuesAndTypes) {
  const char* documents[] = {
      R"({"id":1,"cmd":"greet","args":{"name":"crew"}})",
      R"({"hello":1})",
      R"( { "b" : [ 1 , -2 , 3.5 , true , false , null ] , "a" : { } , "c" : [ ] } )",
      R"({"z":1,"a":2,"m":3})",
      R"({"k":1,"k":2})",
      R"([0, -0, 18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809])",
      R"([1.5e3, 1E-2, -0.0, 5e-324, 1.7976931348623157e308, 123456789012345678901234567890])",
      R"(["", "plain", "\"\\\/\b\f\n\r\t", "\u00fc", "\ud83d\ude00", "ü€😀", "\u0000"])",
      R"([[[]], [{"a": [[1]]}], [1, [2, [3]]]])",
      "\"top-level string\"",
      "42",
      "null",
  };
  for (const char* text : documents) {
    SCOPED_TRACE(text);
    fw::Json expected = fw::Json::parse(text);
    // With SIZE_MAX no array is long enough to become a byte node, so the values can be compared
    // without expanding them first.
    fw::Json read = fw::read_page_message(text, SIZE_MAX);
    EXPECT_EQ(read, expected);
    EXPECT_EQ(read.dump(), expected.dump());  // the dump also shows integer, unsigned and float apart
  }
}

// An array of exactly the threshold length stays ordinary; one element more makes it a node.
TEST(PageMessageReader, LongByteArraysBecomeByteNodesAndShortOnesStayArrays) {
  const struct {
    std::size_t count;
    bool node;
  } cases[] = {{0, false}, {1, false}, {fw::kByteNodeThreshold, false}, {fw::kByteNodeThreshold + 1, true},
               {100000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    fw::Json message = fw::read_page_message(R"({"args":{"bytes":)" + numbers(c.count) + "}}");
    const fw::Json& value = message["args"]["bytes"];
    ASSERT_EQ(value.is_binary(), c.node);
    // The node's type carries an optional subtype besides its data; the cast compares the bytes
    // alone.
    if (c.node) EXPECT_EQ(static_cast<const Bytes&>(value.get_binary()), counting_bytes(c.count));
    else EXPECT_EQ(value, fw::Json::parse(numbers(c.count)));
  }
}

TEST(PageMessageReader, ArraysWithAnyOtherElementStayOrdinaryArrays) {
  const std::string prefix = numbers(200);
  const std::string body = prefix.substr(1, prefix.size() - 2);  // 200 bytes without brackets
  // These are valid JSON but not bytes. 1.0 and 2e1 have whole values within range, yet they are
  // floats, and making bytes of them would lose their type.
  const std::string tails[] = {"256", "-1", "1.5", "1.0", "2e1", "\"7\"", "null", "true", "[1]", "{}", "1000"};
  for (const auto& tail : tails) {
    // The odd element comes last, first, and last with spaces. When it comes after 200 good bytes,
    // what was read as bytes so far must still end up as ordinary numbers.
    for (const std::string& text : {"[" + body + "," + tail + "]", "[" + tail + "," + body + "]",
                                     "[" + body + " , " + tail + " ]"}) {
      SCOPED_TRACE(text.substr(text.size() - 20));
      fw::Json read = fw::read_page_message(text);
      ASSERT_TRUE(read.is_array());
      EXPECT_EQ(read, fw::Json::parse(text));
    }
  }
}

TEST(PageMessageReader, FindsByteArraysInsideNestedValuesAndSpacedText) {
  const std::string bytes = numbers(300, 7);
  // The spaced copy holds the same 300 values, from 7 up and wrapping to 0 after 255, so both
  // arrays must give equal nodes despite the blanks and line breaks.
  std::string spaced = "[ ";
  for (int i = 0; i < 300; ++i) spaced += std::to_string((7 + i) % 256) + (i + 1 < 300 ? " ,\n " : " ");
  spaced += "]";
  const std::string text = R"({"id":9,"cmd":"bundle_write_file","args":{"path":"/tmp/ü","list":[)" + bytes +
                           R"(,{"deep":)" + spaced + "}]}}";
  fw::Json message = fw::read_page_message(text);
  const fw::Json& list = message["args"]["list"];
  ASSERT_TRUE(list.is_array());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_TRUE(list[0].is_binary());
  EXPECT_TRUE(list[1]["deep"].is_binary());
  EXPECT_EQ(list[0].get_binary(), list[1]["deep"].get_binary());
  EXPECT_EQ(message["args"]["path"], "/tmp/ü");

  // Expanded again, the whole message is what a JSON library reads, key order included.
  fw::expand_byte_nodes(message);
  EXPECT_EQ(message.dump(), fw::Json::parse(text).dump());
}

TEST(PageMessageReader, RoundTripsTheEncodersOutput) {
  Bytes payload = counting_bytes(1 << 20);
  fw::Json message = fw::read_page_message("{\"bytes\":" + fw::encode_byte_array(payload) + "}");
  EXPECT_EQ(static_cast<const Bytes&>(message["bytes"].get_binary()), payload);
}

TEST(PageMessageReader, AgreesWithAJsonLibraryOnRandomArraysWithOddElements) {
  // Some of these break the grammar, such as 00 or an empty element between commas; others are
  // valid JSON but no byte. The 5 with a leading space is still a byte.
  const char* odd[] = {"00", "01", "256", "300", "1000", "-1", "1.5", "1e2", "", " 5", "[1,2]", "\"x\"", "null",
                       "{\"a\":[3]}"};
  // The fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937 random(77);
  for (int round = 0; round < 2000; ++round) {
    std::string text = "{\"args\":{\"bytes\":[";
    const int count = 1 + static_cast<int>(random() % 150);
    for (int i = 0; i < count; ++i) {
      if (i) text += ",";
      // About one element in 60 is odd, so arrays of up to 150 elements turn up both with and
      // without one.
      text += random() % 60 == 0 ? odd[random() % std::size(odd)] : std::to_string(random() % 256);
    }
    text += "]}}";
    SCOPED_TRACE(text);
    // With false the parser returns a discarded value instead of throwing; that marks the text as
    // one the reader must refuse too.
    const fw::Json reference = fw::Json::parse(text, nullptr, false);
    if (reference.is_discarded()) {
      EXPECT_THROW(fw::read_page_message(text, 0), fw::Error);
      continue;
    }
    fw::Json read = fw::read_page_message(text, 0);
    // A negative number or a float fails the unsigned test and 256 fails the range, so one such
    // element keeps the whole array ordinary.
    const bool all_bytes = std::all_of(reference["args"]["bytes"].begin(), reference["args"]["bytes"].end(),
                                       [](const fw::Json& e) { return e.is_number_unsigned() && e <= 255; });
    EXPECT_EQ(read["args"]["bytes"].is_binary(), all_bytes);
    // Expanding has to come after the test for a node, because it turns the node back into
    // numbers.
    fw::expand_byte_nodes(read);
    ASSERT_EQ(read.dump(), reference.dump());
  }
}

TEST(PageMessageReader, RefusesTextThatIsNotJson) {
  // Two of these follow the JSON grammar and are refused for other limits: 1e400 is too large for
  // a double, and the last one nests 600 arrays. The strings with raw bytes hold a bare control
  // character or invalid UTF-8.
  const std::string cases[] = {
      "",
      " ",
      "{",
      "}",
      R"({"a"})",
      R"({"a":})",
      R"({"a":1,})",
      R"({a:1})",
      R"({"a":1}{"b":2})",
      "[1,]",
      "[,]",
      "[1 2]",
      "01",
      "-",
      "1.",
      ".5",
      "1e",
      "+1",
      "1e400",
      "tru",
      "nul",
      "\"abc",
      R"("\x")",
      R"("\u12")",
      R"("\u12G4")",
      R"("\ud800")",
      R"("\ud800\u0041")",
      R"("\udc00")",
      "\"\x01\"",
      "\"\xff\"",
      "\"\xc0\xaf\"",          // overlong '/'
      "\"\xed\xa0\x80\"",      // an encoded surrogate
      "\"\xf4\x90\x80\x80\"",  // above U+10FFFF
      "\"\xe2\x82\"",          // cut short
      std::string(600, '[') + std::string(600, ']'),
  };
  for (const auto& text : cases) EXPECT_THROW(fw::read_page_message(text), fw::Error) << text;
}

TEST(PageMessageReader, NamesTheCauseAndWhereItStopped) {
  // Offsets count from 0. In the second text the space at 7 is skipped and the quote at 8 is where
  // a comma was needed; in the third, 4 is the length of the text.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"[1,]", "Reading the page message failed: a value was expected at offset 3"},
      {R"({"id":1 "cmd":2})", "Reading the page message failed: ',' or '}' was expected at offset 8"},
      {"[1,2", "Reading the page message failed: the text ended inside an array at offset 4"},
  };
  for (const auto& c : cases) {
    try {
      fw::read_page_message(c.text);
      ADD_FAILURE() << c.text;
    } catch (const fw::Error& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
}

}  // namespace
