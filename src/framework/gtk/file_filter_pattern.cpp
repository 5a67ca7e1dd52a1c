/*
 * Builds a glob for an extension that matches either letter case, by turning each ASCII letter
 * into a two-character set.
 */
#include "framework/gtk/file_filter_pattern.hpp"

namespace fw {

std::string file_filter_pattern(std::string_view extension) {
  if (extension == "*") return "*";
  std::string pattern = "*.";
  for (char c : extension) {
    const bool lower = c >= 'a' && c <= 'z', upper = c >= 'A' && c <= 'Z';
    if (lower || upper) {
      const char other = static_cast<char>(lower ? c - 'a' + 'A' : c - 'A' + 'a');
      pattern += '[';
      pattern += lower ? c : other;
      pattern += lower ? other : c;
      pattern += ']';
    } else if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') {
      // A backslash makes the glob character literal: "c*" gives "*.[cC]\*". Other bytes pass
      // unchanged.
      pattern += '\\';
      pattern += c;
    } else {
      pattern += c;
    }
  }
  return pattern;
}

}  // namespace fw
