/*
 * Checks a date-time text strictly from left to right and writes it back in one fixed form. A
 * cursor holds the read position, and the first mismatch ends the whole attempt with no result, so
 * the cursor never has to go back. Ranges are tested after the text has been read to its end. The
 * time is not converted to UTC; a non-zero offset is kept.
 */
#include "updates/release_date.hpp"

#include <cctype>
#include <cstdio>

namespace velmora {

namespace {

class Cursor {
 public:
  // Holds a reference, so the text must outlive the cursor.
  explicit Cursor(const std::string& text) : text_(text) {}
  // Needs exactly `count` digits: "07" gives 7, but "7:" fails for two. A failure may leave the
  // position part-way.
  bool digits(int count, int& value) {
    value = 0;
    for (int i = 0; i < count; ++i) {
      if (at_end() || !std::isdigit(static_cast<unsigned char>(text_[pos_]))) return false;
      value = value * 10 + (text_[pos_++] - '0');
    }
    return true;
  }
  // Pass `c` in upper case, since the text's character is raised before comparing; "t" thus
  // matches 'T'. A mismatch does not move the position, so callers can try an alternative.
  bool take(char c) {
    if (at_end() || std::toupper(static_cast<unsigned char>(text_[pos_])) != c) return false;
    ++pos_;
    return true;
  }
  bool peek_digit() const { return !at_end() && std::isdigit(static_cast<unsigned char>(text_[pos_])); }
  // Does no bounds check; call it only after peek_digit() or at_end() has shown a character is
  // left.
  char next() { return text_[pos_++]; }
  bool at_end() const { return pos_ >= text_.size(); }

 private:
  const std::string& text_;
  std::size_t pos_ = 0;
};

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must already be 1 to 12, as it indexes the table.
int days_in(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<std::string> normalise_release_date(const std::string& text) {
  Cursor in(text);
  int year, month, day, hour, minute, second;
  if (!in.digits(4, year) || !in.take('-') || !in.digits(2, month) || !in.take('-') || !in.digits(2, day))
    return std::nullopt;
  if (!in.take('T') && !in.take(' ')) return std::nullopt;
  if (!in.digits(2, hour) || !in.take(':') || !in.digits(2, minute) || !in.take(':') || !in.digits(2, second))
    return std::nullopt;
  std::string fraction;
  if (in.take('.')) {
    if (!in.peek_digit()) return std::nullopt;
    while (in.peek_digit()) fraction.push_back(in.next());
    // Cut to nine digits before the zeros go: "500" becomes "5", and "000" becomes empty, which
    // drops the point too.
    if (fraction.size() > 9) fraction.resize(9);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  }
  std::string offset;
  if (in.take('Z')) {
    offset = "Z";
  } else {
    if (in.at_end()) return std::nullopt;
    const char sign = in.next();
    int off_hours, off_minutes;
    if ((sign != '+' && sign != '-') || !in.digits(2, off_hours) || !in.take(':') || !in.digits(2, off_minutes))
      return std::nullopt;
    if (off_hours > 23 || off_minutes > 59) return std::nullopt;
    char buffer[32];  // room for any int, so the compiler can see nothing is cut
    std::snprintf(buffer, sizeof buffer, "%c%02d:%02d", sign, off_hours, off_minutes);
    // Both "+00:00" and "-00:00" become "Z".
    offset = off_hours == 0 && off_minutes == 0 ? "Z" : buffer;
  }
  if (!in.at_end()) return std::nullopt;
  // The month is tested before days_in uses it. Second 60 is let through for leap seconds.
  if (month < 1 || month > 12 || day < 1 || day > days_in(year, month) || hour > 23 || minute > 59 || second > 60)
    return std::nullopt;
  char buffer[80];
  // "2024-02-29 08:05:00.500+00:00" comes out as "2024-02-29T08:05:00.5Z".
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
  std::string out = buffer;
  if (!fraction.empty()) out += "." + fraction;
  return out + offset;
}

}  // namespace velmora
