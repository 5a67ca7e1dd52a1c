// Versions from the update manifest: what parses writes itself back the same way and orders
// consistently against itself and another version.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/core/util/error.hpp"
#include "framework/core/util/semver.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto split = text.find('\n');
  try {
    const fw::SemVer version = fw::SemVer::parse(text.substr(0, split));
    const fw::SemVer again = fw::SemVer::parse(version.to_string());
    if (again.to_string() != version.to_string() || version.compare(again) != 0) std::abort();
    if (split == std::string::npos) return 0;
    const fw::SemVer other = fw::SemVer::parse(text.substr(split + 1));
    if (version.compare(other) != -other.compare(version)) std::abort();
  } catch (const fw::Error&) {
  }
  return 0;
}
