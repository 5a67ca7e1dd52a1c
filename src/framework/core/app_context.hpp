#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/asset_table.hpp"
#include "framework/core/util/json.hpp"
#include "framework/core/util/semver.hpp"
#include "framework/core/window_config.hpp"

namespace fw {

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
};

struct Icon {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, row-major
};

/// Addresses used only while the program is built.
struct BuildConfig {
  std::string dev_url;
  std::string frontend_dist;
};

struct BundleConfig {
  std::vector<std::string> icons;
  std::vector<std::string> external_bin;  // sidecars shipped beside the program, "binaries/<name>"
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowConfig> windows;
  /// Windows the application creates later (the serve backend gives them an address ahead).
  std::vector<WindowConfig> runtime_windows;
  std::optional<std::string> content_security_policy;  // none: pages are served without one
  BuildConfig build;
  BundleConfig bundle;
  Json plugins = Json::object();
};

/// Decides which window may call which plug-in command.
class PermissionAuthority {
 public:
  virtual ~PermissionAuthority() = default;
  /// The refusal text for a call, or nothing when it is admitted.
  virtual std::optional<std::string> refusal(const std::string& window_label, const std::string& plugin,
                                             const std::string& command) const = 0;
};

/// Everything the framework needs to start the application, built once at start-up.
struct AppContext {
  AppConfig app_config;
  AssetTable asset_table;
  Icon default_window_icon;
  PackageInfo package_info;
  std::shared_ptr<const PermissionAuthority> permission_authority;
};

}  // namespace fw
