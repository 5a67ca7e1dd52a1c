/*
 * Reads, writes and orders semantic versions. Parsing cuts the build part off first, then the
 * pre-release, and what remains must be three numbers. Comparison goes through the numbers and
 * then the dot-separated pre-release identifiers, and relies on the leading zeros that parsing has
 * refused.
 */
#include "framework/core/util/semver.hpp"

#include <cctype>
#include <charconv>
#include <vector>

#include "framework/core/util/error.hpp"

namespace fw {

namespace {

bool all_digits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

bool valid_identifiers(const std::string& s, bool numeric_rule) {
  if (s.empty()) return false;
  std::size_t start = 0;
  // `start` may equal the size, so a trailing dot yields one more, empty part: "a." is refused,
  // while "a" ends the loop with `start` at 2.
  while (start <= s.size()) {
    std::size_t end = s.find('.', start);
    if (end == std::string::npos) end = s.size();
    std::string part = s.substr(start, end - start);
    if (part.empty()) return false;
    for (char c : part)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-')) return false;
    // With the rule on, "01" is refused, but "0" and "01a" pass.
    if (numeric_rule && all_digits(part) && part.size() > 1 && part[0] == '0') return false;
    start = end + 1;
  }
  return true;
}

unsigned parse_number(const std::string& text, const std::string& whole) {
  if (!all_digits(text) || (text.size() > 1 && text[0] == '0'))
    throw Error("Reading the version failed: \"" + whole + "\" is not a semantic version");
  unsigned value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The text is digits by now, so the one failure left is a value too large for `unsigned`.
  if (ec != std::errc()) throw Error("Reading the version failed: \"" + whole + "\" has a number out of range");
  return value;
}

std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = s.find('.', start);
    parts.push_back(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

SemVer SemVer::parse(const std::string& text) {
  SemVer version;
  std::string core = text;
  // The plus is sought before the dash because build text may hold dashes: "1.0.0+a-b" has no
  // pre-release.
  if (auto plus = core.find('+'); plus != std::string::npos) {
    version.build = core.substr(plus + 1);
    core.resize(plus);
    if (!valid_identifiers(version.build, false))
      throw Error("Reading the version failed: \"" + text + "\" is not a semantic version");
  }
  if (auto dash = core.find('-'); dash != std::string::npos) {
    version.pre_release = core.substr(dash + 1);
    core.resize(dash);
    if (!valid_identifiers(version.pre_release, true))
      throw Error("Reading the version failed: \"" + text + "\" is not a semantic version");
  }
  auto numbers = split(core);
  // `split` keeps empty parts, so "1..2" also counts three and is refused by `parse_number`
  // instead.
  if (numbers.size() != 3) throw Error("Reading the version failed: \"" + text + "\" is not a semantic version");
  version.major = parse_number(numbers[0], text);
  version.minor = parse_number(numbers[1], text);
  version.patch = parse_number(numbers[2], text);
  return version;
}

std::string SemVer::to_string() const {
  std::string text = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre_release.empty()) text += "-" + pre_release;
  if (!build.empty()) text += "+" + build;
  return text;
}

int SemVer::compare(const SemVer& other) const {
  if (major != other.major) return major < other.major ? -1 : 1;
  if (minor != other.minor) return minor < other.minor ? -1 : 1;
  if (patch != other.patch) return patch < other.patch ? -1 : 1;
  if (pre_release == other.pre_release) return 0;
  if (pre_release.empty()) return 1;  // a release outranks its pre-releases
  if (other.pre_release.empty()) return -1;
  auto a = split(pre_release), b = split(other.pre_release);
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] == b[i]) continue;
    bool na = all_digits(a[i]), nb = all_digits(b[i]);
    if (na && nb) {
      // Without leading zeros the longer number is the larger, so "9" sorts before "10" and
      // numbers of any length compare without overflow.
      if (a[i].size() != b[i].size()) return a[i].size() < b[i].size() ? -1 : 1;
      return a[i] < b[i] ? -1 : 1;
    }
    // A numeric identifier ranks below one with letters: "1" before "alpha".
    if (na != nb) return na ? -1 : 1;
    return a[i] < b[i] ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  // With all shared identifiers equal, the shorter list ranks lower: "alpha" before "alpha.1".
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace fw
