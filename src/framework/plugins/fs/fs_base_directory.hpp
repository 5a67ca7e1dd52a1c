#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace fw {

class AppPaths;

/// The path variable ("$APPDATA") a page's base-directory name ("AppData") stands for; nothing
/// for a name the plug-in does not know. Names: AppData, AppLocalData, AppConfig, AppCache,
/// AppLog, Resource, Document, Home, Temp.
std::optional<std::string> fs_base_directory_variable(const std::string& name);

/// `path` joined to the folder of `base_dir` (an absolute `path` stays as it is); without a base
/// directory `path` is taken as given. Throws Error "unknown path" when the folder of a known
/// name cannot be found; an unknown name is the caller's argument error.
std::filesystem::path fs_join_base(const AppPaths& paths, const std::optional<std::string>& base_dir,
                                   const std::string& path);

}  // namespace fw
