/*
 * Works out an application's per-user folders from environment variables and hands them out by
 * accessor or by variable name. from_environment reads HOME first, because each XDG fallback and
 * the documents folder build on it. A folder whose base is unknown stays empty instead of failing.
 * No folder is created or checked for existence here.
 */
#include "framework/core/scopes/app_paths.hpp"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace fw {

namespace {

std::optional<std::filesystem::path> env_path(const char* name) {
  const char* value = std::getenv(name);
  // XDG says relative values are invalid and must be ignored.
  if (!value || !*value || value[0] != '/') return std::nullopt;
  return std::filesystem::path(value);
}

// A relative value counts as unset: with XDG_DATA_HOME=data and HOME=/home/u the result is
// /home/u/.local/share.
std::optional<std::filesystem::path> xdg(const char* name, const std::optional<std::filesystem::path>& home,
                                         const char* fallback) {
  if (auto value = env_path(name)) return value;
  if (home) return *home / fallback;
  return std::nullopt;
}

// XDG_DOCUMENTS_DIR lives in user-dirs.dirs as XDG_DOCUMENTS_DIR="$HOME/Documents".
std::optional<std::filesystem::path> documents_dir(const std::optional<std::filesystem::path>& home,
                                                   const std::optional<std::filesystem::path>& config_home) {
  if (auto value = env_path("XDG_DOCUMENTS_DIR")) return value;
  if (config_home) {
    std::ifstream dirs(*config_home / "user-dirs.dirs");
    std::string line;
    while (std::getline(dirs, line)) {
      constexpr std::string_view key = "XDG_DOCUMENTS_DIR=\"";
      // The prefix test must come first: it rejects an empty line, on which back() would be
      // undefined. Commented-out lines fail it too, since the key has to start at position 0.
      if (line.rfind(key, 0) != 0 || line.back() != '"') continue;
      std::string value = line.substr(key.size(), line.size() - key.size() - 1);
      if (value.rfind("$HOME", 0) == 0) {
        if (!home) return std::nullopt;
        // Drops the five characters of "$HOME", so "$HOME/Papers" becomes "/home/u/Papers".
        value = home->string() + value.substr(5);
      }
      // An empty or relative value does not end the search; a later line may still supply an
      // absolute one.
      if (!value.empty() && value[0] == '/') return std::filesystem::path(value);
    }
  }
  if (home) return *home / "Documents";
  return std::nullopt;
}

}  // namespace

AppPaths AppPaths::from_environment(const std::string& identifier, std::filesystem::path resource_dir) {
  AppPaths paths;
  paths.home_ = env_path("HOME");
  auto data_home = xdg("XDG_DATA_HOME", paths.home_, ".local/share");
  auto config_home = xdg("XDG_CONFIG_HOME", paths.home_, ".config");
  auto cache_home = xdg("XDG_CACHE_HOME", paths.home_, ".cache");
  auto state_home = xdg("XDG_STATE_HOME", paths.home_, ".local/state");
  if (data_home) paths.app_data_ = *data_home / identifier;
  if (config_home) paths.app_config_ = *config_home / identifier;
  if (cache_home) paths.app_cache_ = *cache_home / identifier;
  // Kept under the state folder, apart from app_data_, and variable() has no name for it, so no
  // path variable leads there.
  if (state_home) paths.webview_data_ = *state_home / identifier / "webview";
  paths.resource_ = std::move(resource_dir);
  paths.document_ = documents_dir(paths.home_, config_home);
  paths.temp_ = env_path("TMPDIR").value_or("/tmp");
  return paths;
}

std::optional<std::filesystem::path> AppPaths::app_log() const {
  if (!app_data_) return std::nullopt;
  return *app_data_ / "logs";
}

// Names match whole, dollar sign included. An unknown name and an unknown folder give the same
// empty answer.
std::optional<std::filesystem::path> AppPaths::variable(std::string_view name) const {
  if (name == "$APPDATA" || name == "$APPLOCALDATA") return app_data_;
  if (name == "$APPCONFIG") return app_config_;
  if (name == "$APPCACHE") return app_cache_;
  if (name == "$APPLOG") return app_log();
  if (name == "$RESOURCE") return resource_;
  if (name == "$DOCUMENT") return document_;
  if (name == "$HOME") return home_;
  if (name == "$TEMP") return temp_;
  return std::nullopt;
}

std::filesystem::path executable_dir() {
  std::error_code error;
  // The link names the running binary whatever the working directory is; that directory is only
  // the fallback when the link cannot be read.
  auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::filesystem::current_path();
  return exe.parent_path();
}

}  // namespace fw
