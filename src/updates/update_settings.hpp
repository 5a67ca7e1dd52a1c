#pragma once
#include <chrono>
#include <cstdint>
#include <stop_token>
#include <string>

namespace velmora {

/// Overrides the update server's base address (tests point it at their local stand-in).
inline constexpr const char* kUpdateBaseUrlVariable = "VELMORA3_UPDATE_BASE_URL";
inline constexpr const char* kDefaultUpdateBaseUrl = "https://updates.velmora3.app/velmora3";
/// The manifest's key for this build's packages.
inline constexpr const char* kUpdatePlatformKey = "linux-x86_64";

/// How the update commands reach the server. A stalled server must not keep the page busy for
/// ever, and a package is held in memory, so both are bounded.
struct UpdateSettings {
  std::string base_url = kDefaultUpdateBaseUrl;
  std::chrono::milliseconds connect_timeout{15'000};
  std::chrono::milliseconds stall_timeout{30'000};  // no byte for this long ends the transfer
  std::uint64_t max_package_bytes = 512ull * 1024 * 1024;
  std::stop_token stop = {};  // cancels a transfer (at exit)
};

/// The defaults, with the base address taken from VELMORA3_UPDATE_BASE_URL when it is set.
UpdateSettings update_settings_from_environment();

}  // namespace velmora
