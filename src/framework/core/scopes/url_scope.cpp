#include "framework/core/scopes/url_scope.hpp"

#include "framework/core/util/error.hpp"

namespace fw {

namespace {

// Iterative wildcard match: remembers the last "*" and lets it swallow one more character on a
// mismatch, so long addresses cost linear time per star instead of backtracking.
bool wildcard_match(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

std::string url_refusal_text(std::string_view url) { return "Not allowed to open url " + std::string(url); }

void UrlScope::allow(std::string pattern) { patterns_.push_back(std::move(pattern)); }

bool UrlScope::is_allowed(std::string_view url) const {
  for (const auto& pattern : patterns_)
    if (wildcard_match(pattern, url)) return true;
  return false;
}

void UrlScope::check(std::string_view url) const {
  if (!is_allowed(url)) throw Error(url_refusal_text(url));
}

}  // namespace fw
