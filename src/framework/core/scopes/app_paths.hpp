#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

/// The per-user folders of an application, read from the XDG environment (with XDG's defaults
/// when a variable is unset). A folder is unknown when neither its variable nor HOME is set.
class AppPaths {
 public:
  AppPaths() = default;
  static AppPaths from_environment(const std::string& identifier, std::filesystem::path resource_dir);

  std::optional<std::filesystem::path> app_data() const { return app_data_; }
  std::optional<std::filesystem::path> app_local_data() const { return app_data_; }
  std::optional<std::filesystem::path> app_config() const { return app_config_; }
  std::optional<std::filesystem::path> app_cache() const { return app_cache_; }
  std::optional<std::filesystem::path> app_log() const;
  std::optional<std::filesystem::path> resource() const { return resource_; }
  std::optional<std::filesystem::path> document() const { return document_; }
  std::optional<std::filesystem::path> home() const { return home_; }
  std::optional<std::filesystem::path> temp() const { return temp_; }
  /// Where the web view keeps local storage: outside every file-system scope.
  std::optional<std::filesystem::path> webview_data() const { return webview_data_; }

  /// "$APPDATA" and the other path variables; nothing for an unknown name or folder.
  std::optional<std::filesystem::path> variable(std::string_view name) const;

  /// The framework's text for a folder the system does not know.
  static constexpr const char* kUnknownPath = "unknown path";

 private:
  std::optional<std::filesystem::path> app_data_, app_config_, app_cache_, resource_, document_, home_,
      temp_, webview_data_;
};

/// The folder of the running executable.
std::filesystem::path executable_dir();

}  // namespace fw
