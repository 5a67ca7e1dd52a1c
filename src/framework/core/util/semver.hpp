#pragma once
#include <string>

namespace fw {

/// A semantic version "MAJOR.MINOR.PATCH[-PRE][+BUILD]".
struct SemVer {
  unsigned major = 0, minor = 0, patch = 0;
  std::string pre_release, build;

  /// Throws Error for text that is not a semantic version.
  static SemVer parse(const std::string& text);
  std::string to_string() const;
  /// Precedence order; build metadata does not count.
  int compare(const SemVer& other) const;
};

}  // namespace fw
