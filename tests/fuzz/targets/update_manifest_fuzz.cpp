// The update server's manifest: a clear error, nothing, or a release newer than the running one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/core/util/error.hpp"
#include "framework/core/util/semver.hpp"
#include "updates/update_manifest.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  const std::string current = "3.20.0";
  try {
    auto update = velmora::read_update_manifest(body, current);
    if (!update) return 0;
    (void)velmora::update_info_json(*update).dump();
    if (fw::SemVer::parse(update->version).compare(fw::SemVer::parse(current)) <= 0) std::abort();
  } catch (const fw::Error&) {
  }
  return 0;
}
