/*
 * Turns the text of a GEBCO reply into a flat vector of elevations. parse_gebco_ascii first looks
 * for an error reply, then skips lines up to the elevation header, and reads labelled rows until a
 * blank line or the end of the text. Each piece between commas is trimmed and handed to
 * parse_value. Trimming and line splitting work on views into the caller's text, which must stay
 * alive during the call; the result owns its numbers.
 */
#include "gebco/gebco_ascii_parser.hpp"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include <fmt/format.h>

#include "framework/core/util/error.hpp"

namespace velmora {
namespace {

// Length of the Unicode white-space character at the start of `text`, or 0.
std::size_t white_space_at(std::string_view text) {
  if (text.empty()) return 0;
  auto b0 = static_cast<unsigned char>(text[0]);
  if (b0 == ' ' || (b0 >= '\t' && b0 <= '\r')) return 1;
  if (b0 < 0x80) return 0;
  // Bytes past the end read as 0, which matches none of the sequences below, so a cut-off
  // character counts as no white space.
  auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
  if (b0 == 0xC2) return byte(1) == 0x85 || byte(1) == 0xA0 ? 2 : 0;  // U+0085, U+00A0
  if (b0 == 0xE1) return byte(1) == 0x9A && byte(2) == 0x80 ? 3 : 0;  // U+1680
  if (b0 == 0xE2) {
    unsigned b1 = byte(1), b2 = byte(2);
    // U+2000..U+200A, U+2028, U+2029, U+202F
    if (b1 == 0x80 && ((b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF)) return 3;
    if (b1 == 0x81 && b2 == 0x9F) return 3;  // U+205F
    return 0;
  }
  if (b0 == 0xE3) return byte(1) == 0x80 && byte(2) == 0x80 ? 3 : 0;  // U+3000
  return 0;
}

// Length of the Unicode white-space character that ends `text`, or 0.
std::size_t white_space_before_end(std::string_view text) {
  if (text.empty()) return 0;
  auto last = static_cast<unsigned char>(text.back());
  if (last < 0x80) return white_space_at(text.substr(text.size() - 1));
  // Requiring the match to fill the suffix ensures that a whole character is removed. For E2 80 83
  // the two-byte suffix starts with 80 and gives 0, then the three-byte suffix gives 3.
  for (std::size_t length = 2; length <= 3 && length <= text.size(); ++length)
    if (white_space_at(text.substr(text.size() - length)) == length) return length;
  return 0;
}

std::string_view trim_start(std::string_view text) {
  while (std::size_t n = white_space_at(text)) text.remove_prefix(n);
  return text;
}

std::string_view trim_end(std::string_view text) {
  while (std::size_t n = white_space_before_end(text)) text.remove_suffix(n);
  return text;
}

std::string_view trim(std::string_view text) { return trim_end(trim_start(text)); }

// Decimal notation with an optional sign, or the words for infinity and not-a-number in any case.
// from_chars takes no "+" and accepts "nan(...)", so both are handled here.
bool parse_value(std::string_view piece, double& value) {
  const char* first = piece.data();
  const char* last = first + piece.size();
  bool negative = false;
  if (first != last && (*first == '+' || *first == '-')) {
    negative = *first == '-';
    ++first;
  }
  // A second sign must be refused here, since from_chars would take the minus in "+-5" itself. An
  // empty piece or a lone sign fails here too.
  if (first == last || *first == '+' || *first == '-') return false;
  auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  if (error == std::errc::result_out_of_range && end == last) {
    // Still a number: too large becomes an infinity and too small zero, as a strict reader has it.
    value = std::strtod(std::string(first, last).c_str(), nullptr);
  } else if (error != std::errc()) {
    return false;
  }
  // from_chars stops at the first character it cannot use: "12m" gives 12 with `end` at the m, so
  // leftovers make the piece invalid.
  if (end != last) return false;
  if (std::isnan(value) && last - first != 3) return false;
  if (negative) value = -value;
  return true;
}

[[noreturn]] void invalid_value(std::string_view piece) {
  throw fw::Error(fmt::format("Invalid elevation value in GEBCO response: '{}'", piece));
}

}  // namespace

std::vector<double> parse_gebco_ascii(std::string_view text, std::int64_t rows, std::int64_t cols) {
  if (trim_start(text).starts_with("Error"))
    throw fw::Error("GEBCO service returned an error: " + std::string(trim(text)));

  const std::size_t expected = static_cast<std::size_t>(rows * cols);
  std::size_t position = 0;
  auto next_line = [&](std::string_view& line) {
    // `position` may equal the size once, which yields an empty last line after a final newline;
    // the + 1 below then moves it past the end and stops the reading.
    if (position > text.size()) return false;
    const char* start = text.data() + position;
    const void* found = std::memchr(start, '\n', text.size() - position);
    std::size_t length = found ? static_cast<const char*>(found) - start : text.size() - position;
    line = std::string_view(start, length);
    if (found && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    position += length + 1;
    return true;
  };

  std::string_view line;
  bool found_block = false;
  while (next_line(line)) {
    if (trim_start(line).starts_with("elevation.elevation[")) {
      found_block = true;
      break;
    }
  }
  if (!found_block) throw fw::Error("Unexpected GEBCO response format: elevation data block not found.");

  std::vector<double> values;
  values.reserve(expected);
  std::size_t count = 0;
  while (next_line(line)) {
    std::string_view row = trim(line);
    if (row.empty()) break;
    // The first comma ends the row's label: "[0], -12, 7" drops "[0]" and yields -12 and 7.
    std::size_t comma = row.find(',');
    if (comma == std::string_view::npos) throw fw::Error(fmt::format("Malformed GEBCO data row: '{}'", row));
    std::string_view rest = row.substr(comma + 1);
    while (true) {
      std::size_t next = rest.find(',');
      std::string_view piece = trim(rest.substr(0, next));
      double value = 0;
      if (!parse_value(piece, value)) invalid_value(piece);
      // Values past the expected count are only counted: the reply fails on its count anyway.
      if (count < expected) values.push_back(value);
      ++count;
      // Tested after the push, so the piece behind the last comma counts as well; a trailing comma
      // leaves an empty piece, which parse_value refuses.
      if (next == std::string_view::npos) break;
      rest.remove_prefix(next + 1);
    }
  }
  if (count != expected)
    throw fw::Error(fmt::format("GEBCO response had {} elevation values, expected {} ({}x{}).", count, expected, rows,
                                cols));
  return values;
}

}  // namespace velmora
