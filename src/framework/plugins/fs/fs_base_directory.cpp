/*
 * Maps the base-directory names a page may use to path variables and joins a page's path onto the
 * folder such a variable gives.
 */
#include "framework/plugins/fs/fs_base_directory.hpp"

#include <array>
#include <utility>

#include "framework/core/scopes/app_paths.hpp"
#include "framework/core/util/error.hpp"

namespace fw {

namespace {

constexpr std::array<std::pair<const char*, const char*>, 9> kBaseDirectories{{
    {"AppData", "$APPDATA"},
    {"AppLocalData", "$APPLOCALDATA"},
    {"AppConfig", "$APPCONFIG"},
    {"AppCache", "$APPCACHE"},
    {"AppLog", "$APPLOG"},
    {"Resource", "$RESOURCE"},
    {"Document", "$DOCUMENT"},
    {"Home", "$HOME"},
    {"Temp", "$TEMP"},
}};

}  // namespace

std::optional<std::string> fs_base_directory_variable(const std::string& name) {
  for (const auto& [known, variable] : kBaseDirectories)
    if (name == known) return variable;
  return std::nullopt;
}

std::filesystem::path fs_join_base(const AppPaths& paths, const std::optional<std::string>& base_dir,
                                   const std::string& path) {
  if (!base_dir) return path;
  auto variable = fs_base_directory_variable(*base_dir);
  auto folder = variable ? paths.variable(*variable) : std::nullopt;
  // Reached both for an unknown name and for a variable that has no folder.
  if (!folder) throw Error(AppPaths::kUnknownPath);
  // Joining an empty path would add a trailing slash, turning "/data" into "/data/", so the folder
  // is returned alone.
  if (path.empty()) return *folder;
  return *folder / path;
}

}  // namespace fw
