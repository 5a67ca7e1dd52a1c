#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "framework/core/scopes/fs_scope.hpp"
#include "framework/core/scopes/picked_paths.hpp"

namespace fw {

class App;
class AppPaths;
struct BundleConfig;

/// Where the program's own file commands may reach: the file-system scope, or what the calling
/// window's dialogs picked, and never the `never` paths (in resolved form: the program's folder,
/// its sidecars' targets, the web view's storage), whatever grants them.
struct PathConfinement {
  const FsScope& scope;
  const PickedPaths& picks;
  const std::vector<std::filesystem::path>& never;
  /// The program's folder as given, so a link inside it cannot lead out of the rule.
  std::filesystem::path resource;
};

/// The resolved forms of the program's folder, of every sidecar's target and of the web view's
/// storage folder.
std::vector<std::filesystem::path> never_reached(const AppPaths& paths, const BundleConfig& bundle);

/// The resolved path when `path` may be reached by `window_label` for `access`. Throws
/// Error("forbidden path: <path>") otherwise, before anything is touched.
std::filesystem::path confine_path(const PathConfinement& rule, const std::string& window_label,
                                   const std::string& path, FsAccess access);

/// The same with the application's scope, picks and folders.
std::filesystem::path confine_path(App& app, const std::string& window_label, const std::string& path,
                                   FsAccess access);

/// Throws Error("forbidden path: <path>") unless the open `fd` is a regular file outside the
/// system's virtual file systems (/proc, /sys). A folder is let through: its callers answer it.
void require_regular_file(int fd, const std::string& path);

}  // namespace fw
