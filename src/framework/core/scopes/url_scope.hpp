#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace fw {

/// The error an opener gives for an address outside its scope: "Not allowed to open url <url>".
std::string url_refusal_text(std::string_view url);

/// The addresses an opener may hand to the system. In a pattern "*" matches any run of
/// characters, "/" included, so "https://*" covers every https address with its path. Filled at
/// start-up, then only read (reads from several threads need no lock).
class UrlScope {
 public:
  void allow(std::string pattern);
  bool is_allowed(std::string_view url) const;
  /// Throws Error(url_refusal_text(url)) for an address outside the scope.
  void check(std::string_view url) const;
  const std::vector<std::string>& patterns() const { return patterns_; }

 private:
  std::vector<std::string> patterns_;
};

}  // namespace fw
