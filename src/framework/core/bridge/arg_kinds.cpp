/*
 * Turns JSON argument values into C++ values, or throws a KindMismatch that pairs the expected
 * kind with describe_found's wording of the value. The integer readers and the byte array reader
 * share one range check, which runs before any narrowing cast, so an oversized number is refused
 * instead of wrapped.
 */
#include "framework/core/bridge/arg_kinds.hpp"

#include <limits>

#include "framework/core/bridge/channel.hpp"
#include "framework/core/bridge/json_text.hpp"

namespace fw {

namespace {

// Long strings are cut in a mismatch text; the page already has the whole value.
constexpr std::size_t kQuotedStringLimit = 60;

constexpr const char* kPortExpected = "an integer from 0 to 65535";
constexpr const char* kCountExpected = "an integer from 0 to 4294967295";
constexpr const char* kBytesExpected = "an array of integers from 0 to 255";

[[noreturn]] void mismatch(const char* expected, const Json& found, const std::string& where = "") {
  throw KindMismatch(std::string("expected ") + expected + ", found " + describe_found(found) + where);
}

// A non-negative integer up to `max`. A value built in C++ from a plain int is stored signed,
// one read from text unsigned; both count. Fractional numbers are refused even when whole.
bool is_integer_up_to(const Json& value, std::uint64_t max) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= max;
  // The sign is tested on the signed form first, because -1 read as unsigned would become a huge
  // positive number.
  if (value.is_number_integer()) return value.get<std::int64_t>() >= 0 && value.get<std::uint64_t>() <= max;
  return false;
}

// T itself sets the limit: for std::uint16_t, 65535 passes and 65536 throws, so the cast keeps the
// value. The `expected` text must name the same range as T.
template <class T>
T read_unsigned(const Json& value, const char* expected) {
  if (!is_integer_up_to(value, std::numeric_limits<T>::max())) mismatch(expected, value);
  return static_cast<T>(value.get<std::uint64_t>());
}

}  // namespace

std::string describe_found(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return value.get<bool>() ? "the boolean true" : "the boolean false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "the integer " + value.dump();
    case Json::value_t::number_float:
      return "the number " + value.dump();
    case Json::value_t::string: {
      std::string text = value.get<std::string>();
      bool cut = text.size() > kQuotedStringLimit;
      if (cut) {
        // text[end] is the first byte dropped. While it is a UTF-8 continuation byte the cut moves
        // back: a three-byte character starting at offset 59 goes entirely, leaving 59 bytes.
        std::size_t end = kQuotedStringLimit;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;  // whole characters
        text.resize(end);
      }
      return "the string " + json_text(text) + (cut ? " (cut)" : "");
    }
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::binary:
      return "a byte array";
    case Json::value_t::discarded:
      break;
  }
  return "nothing";
}

std::string read_text(const Json& value) {
  if (!value.is_string()) mismatch("a string", value);
  return value.get<std::string>();
}

std::uint16_t read_port(const Json& value) { return read_unsigned<std::uint16_t>(value, kPortExpected); }

std::uint32_t read_count(const Json& value) { return read_unsigned<std::uint32_t>(value, kCountExpected); }

double read_coordinate(const Json& value) {
  if (!value.is_number()) mismatch("a number", value);
  return value.get<double>();
}

std::vector<std::uint8_t> read_bytes(const Json& value) {
  // A binary node holds bytes already, so no element needs a range check; this path copies the
  // buffer.
  if (value.is_binary()) return value.get_binary();
  if (!value.is_array()) mismatch(kBytesExpected, value);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(value.size());
  std::size_t index = 0;
  for (const auto& element : value) {
    // The first bad element ends the read and the bytes gathered so far are dropped. The index
    // counts from zero: [1,2,300] reports "found the integer 300 at index 2".
    if (!is_integer_up_to(element, 255))
      mismatch(kBytesExpected, element, " at index " + std::to_string(index));
    bytes.push_back(static_cast<std::uint8_t>(element.get<std::uint64_t>()));
    ++index;
  }
  return bytes;
}

std::vector<std::uint8_t> take_bytes(Json& value) {
  // Only a binary node can give its buffer away; a plain array is converted element by element and
  // stays as it was.
  if (!value.is_binary()) return read_bytes(value);
  std::vector<std::uint8_t>& bytes = value.get_binary();
  // `bytes` is a reference into the node, so without std::move the return would copy the whole
  // buffer.
  return std::move(bytes);
}

std::uint64_t read_channel_id(const Json& value) {
  auto id = Channel::parse_id(value);
  if (!id) mismatch("a channel value of the form \"__CHANNEL__:<id>\"", value);
  return *id;
}

}  // namespace fw
