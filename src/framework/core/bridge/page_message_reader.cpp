/*
 * Parses the JSON text of a page message by recursive descent, turning long arrays of byte values
 * into binary nodes. read_page_message runs one Reader over the text; its read functions share the
 * cursor p_ and throw Error with an offset at the first fault. expand_byte_nodes turns binary
 * nodes back into number arrays for code that needs them. leading_message_id stands apart: it
 * picks out the id at the front without parsing the rest.
 */
#include "framework/core/bridge/page_message_reader.hpp"

#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "framework/core/bridge/byte_array_codec.hpp"
#include "framework/core/util/error.hpp"
#include "framework/core/util/utf8.hpp"

namespace fw {

namespace {

// Deep enough for any message the page sends; a hostile nesting cannot exhaust the stack.
constexpr int kMaxDepth = 512;

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Encodes one code point in one to four bytes. U+20AC takes the three-byte branch and gives E2 82
// AC. read_string pairs surrogates before calling, so none arrive here.
void append_utf8(std::string& out, std::uint32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

// Each read function starts with p_ on the first character of its value and leaves it just past
// the last. The text is viewed, not copied, so it must outlive the reader.
class Reader {
 public:
  Reader(std::string_view text, std::size_t threshold)
      : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), threshold_(threshold) {}

  Json document() {
    skip_space();
    Json value = read_value(0);
    skip_space();
    if (p_ != end_) fail("text follows the message");
    return value;
  }

 private:
  [[noreturn]] void fail(const char* cause) const {
    throw Error(std::string("Reading the page message failed: ") + cause + " at offset " +
                std::to_string(p_ - begin_));
  }

  void skip_space() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
  }

  void expect(char c, const char* cause) {
    skip_space();
    if (p_ == end_ || *p_ != c) fail(cause);
    ++p_;
  }

  // Callers skip blanks first. Only objects and arrays add to depth, so plain values fit inside
  // the deepest permitted container.
  Json read_value(int depth) {
    if (p_ == end_) fail("the text ended where a value was expected");
    switch (*p_) {
      case '{':
        return read_object(depth + 1);
      case '[':
        return read_array(depth + 1);
      case '"':
        return Json(read_string());
      case 't':
        read_literal("true");
        return Json(true);
      case 'f':
        read_literal("false");
        return Json(false);
      case 'n':
        read_literal("null");
        return Json(nullptr);
      default:
        // Any other character lands here too, and read_number reports that a value was expected.
        return read_number();
    }
  }

  // Compares just the word's own length; in "truex" the stray x is left for the caller to refuse.
  void read_literal(const char* word) {
    const std::size_t length = std::strlen(word);
    if (static_cast<std::size_t>(end_ - p_) < length || std::memcmp(p_, word, length) != 0)
      fail("an invalid literal");
    p_ += length;
  }

  Json read_object(int depth) {
    if (depth > kMaxDepth) fail("nesting too deep");
    ++p_;
    Json object = Json::object();
    skip_space();
    if (p_ < end_ && *p_ == '}') {
      ++p_;
      return object;
    }
    for (;;) {
      skip_space();
      if (p_ == end_ || *p_ != '"') fail("a key was expected");
      std::string key = read_string();
      expect(':', "':' was expected after a key");
      skip_space();
      Json value = read_value(depth);
      object[std::move(key)] = std::move(value);  // a repeated key keeps the last value
      skip_space();
      if (p_ == end_) fail("the text ended inside an object");
      // After a comma the loop demands a key, so {"a":1,} fails.
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ == '}') {
        ++p_;
        return object;
      }
      fail("',' or '}' was expected");
    }
  }

  Json read_array(int depth) {
    if (depth > kMaxDepth) fail("nesting too deep");
    ++p_;
    std::vector<std::uint8_t> bytes;
    // Tries the array as bytes first. If the scan closes it with more than threshold_ bytes, it
    // becomes one binary node: with a threshold of 4, five bytes give a node and four give a plain
    // array.
    ByteScan scan = scan_byte_elements(p_, end_, bytes);
    p_ = scan.next;
    if (scan.stop == ByteScan::Stop::Closed && bytes.size() > threshold_) return Json::binary(std::move(bytes));

    Json array = Json::array();
    auto& list = array.get_ref<Json::array_t&>();
    list.reserve(bytes.size());
    // Bytes gathered before the scan stopped become the first elements, and the loop below
    // continues from p_.
    for (std::uint8_t byte : bytes) list.emplace_back(byte);
    if (scan.stop == ByteScan::Stop::Closed) return array;

    // When the scan did not stop at an element, the first pass skips the read and looks for the
    // comma or bracket.
    bool at_element = scan.stop == ByteScan::Stop::AtElement;
    for (;;) {
      if (at_element) {
        skip_space();
        list.push_back(read_value(depth));
      }
      // Past a comma a value is required, so a ']' straight after one is refused by read_value.
      at_element = true;
      skip_space();
      if (p_ == end_) fail("the text ended inside an array");
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ == ']') {
        ++p_;
        return array;
      }
      fail("',' or ']' was expected");
    }
  }

  // Reads four digits, shifting by 4 bits each time: "20ac" grows through 0x2, 0x20 and 0x20a to
  // 0x20ac.
  std::uint32_t read_hex4() {
    if (end_ - p_ < 4) fail("an incomplete \\u escape");
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      char c = *p_++;
      value <<= 4;
      if (c >= '0' && c <= '9') value |= static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') value |= static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') value |= static_cast<std::uint32_t>(c - 'A' + 10);
      else fail("an invalid \\u escape");
    }
    return value;
  }

  // Copies plain ASCII in whole runs and stops only at a quote, backslash, control character or
  // non-ASCII byte. The result is valid UTF-8, as raw sequences are checked and escapes are
  // encoded.
  std::string read_string() {
    ++p_;
    std::string out;
    for (;;) {
      const char* run = p_;
      while (p_ < end_) {
        const auto c = static_cast<unsigned char>(*p_);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++p_;
      }
      out.append(run, p_);
      if (p_ == end_) fail("the text ended inside a string");
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return out;
      }
      if (c < 0x20) fail("a control character inside a string");
      if (c >= 0x80) {
        std::size_t length = utf8_sequence_length(p_, end_);
        if (length == 0) fail("invalid UTF-8 inside a string");
        out.append(p_, length);
        p_ += length;
        continue;
      }
      ++p_;  // the backslash
      if (p_ == end_) fail("the text ended inside an escape");
      switch (*p_++) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          std::uint32_t code_point = read_hex4();
          // A low surrogate is legal only as the second half of a pair, which the branch below
          // consumes.
          if (code_point >= 0xDC00 && code_point <= 0xDFFF) fail("a lone low surrogate");
          if (code_point >= 0xD800 && code_point <= 0xDBFF) {
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') fail("a lone high surrogate");
            p_ += 2;
            std::uint32_t low = read_hex4();
            if (low < 0xDC00 || low > 0xDFFF) fail("a lone high surrogate");
            // Each half holds 10 bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            code_point = 0x10000 + ((code_point - 0xD800) << 10) + (low - 0xDC00);
          }
          append_utf8(out, code_point);
          break;
        }
        default:
          // Steps back so that the reported offset is that of the bad escape character.
          --p_;
          fail("an invalid escape");
      }
    }
  }

  // Walks the JSON number grammar before converting, because from_chars alone also accepts forms
  // such as "inf" and "nan". p_ then marks the exact end of the text to convert.
  Json read_number() {
    const char* start = p_;
    if (*p_ == '-') ++p_;
    if (p_ == end_ || !is_digit(*p_)) {
      p_ = start;
      fail("a value was expected");
    }
    // A leading zero stands alone: in "01" the 1 is left over and the caller refuses it.
    if (*p_ == '0') ++p_;
    else
      while (p_ < end_ && is_digit(*p_)) ++p_;
    bool integral = true;
    if (p_ < end_ && *p_ == '.') {
      integral = false;
      ++p_;
      if (p_ == end_ || !is_digit(*p_)) fail("a digit was expected after the decimal point");
      while (p_ < end_ && is_digit(*p_)) ++p_;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      integral = false;
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !is_digit(*p_)) fail("a digit was expected in the exponent");
      while (p_ < end_ && is_digit(*p_)) ++p_;
    }
    if (integral) {
      // Integers too large for 64 bits fall through to a double, as a JSON reader keeps them.
      if (*start == '-') {
        std::int64_t value;
        if (std::from_chars(start, p_, value).ec == std::errc()) return Json(value);
      } else {
        std::uint64_t value;
        // Non-negative integers are stored as unsigned, the type the page frame reader demands of
        // its byte lengths. 18446744073709551616 is one too large and becomes a double.
        if (std::from_chars(start, p_, value).ec == std::errc()) return Json(value);
      }
    }
    double value;
    // A value such as 1e999 fits no double and is refused.
    if (std::from_chars(start, p_, value).ec != std::errc()) fail("a number out of range");
    return Json(value);
  }

  const char* begin_;
  const char* p_;
  const char* end_;
  std::size_t threshold_;
};

}  // namespace

Json read_page_message(std::string_view text, std::size_t byte_node_threshold) {
  return Reader(text, byte_node_threshold).document();
}

// Works in place at any depth, including when value itself is the binary node.
void expand_byte_nodes(Json& value) {
  if (value.is_binary()) {
    const auto& bytes = value.get_binary();
    Json array = Json::array();
    auto& list = array.get_ref<Json::array_t&>();
    list.reserve(bytes.size());
    for (std::uint8_t byte : bytes) list.emplace_back(byte);
    // Assigned only once the list is complete, since bytes refers into the value being replaced.
    value = std::move(array);
    return;
  }
  if (value.is_array() || value.is_object())
    for (auto& child : value) expand_byte_nodes(child);
}

// Finds the id only when it is the first key; any other start gives nothing. The rest of the text
// is not checked, so an id returned here does not mean the message parses.
std::optional<std::uint64_t> leading_message_id(std::string_view text) {
  std::size_t at = 0;
  const auto skip_blanks = [&] {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
  };
  const auto take = [&](std::string_view word) {
    skip_blanks();
    // at never passes the end of the text, so substr cannot throw; at the end it yields an empty
    // view that matches no word.
    if (text.substr(at, word.size()) != word) return false;
    at += word.size();
    return true;
  };
  if (!take("{") || !take("\"id\"") || !take(":")) return std::nullopt;
  skip_blanks();
  std::uint64_t id = 0;
  const std::size_t start = at;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    const std::uint64_t digit = static_cast<std::uint64_t>(text[at] - '0');
    // Tests before multiplying. With id at 1844674407370955161 a next digit of 5 just reaches the
    // 64-bit maximum, while 6 is refused.
    if (id > (UINT64_MAX - digit) / 10) return std::nullopt;
    id = id * 10 + digit;
  }
  // No digits, or a leading zero as in "07", is not a JSON integer; a lone "0" is accepted.
  if (at == start || (at - start > 1 && text[start] == '0')) return std::nullopt;
  skip_blanks();
  // The number must end here, so 12.5 and 12e3 are not cut down to 12.
  if (at >= text.size() || (text[at] != ',' && text[at] != '}')) return std::nullopt;
  return id;
}

}  // namespace fw
