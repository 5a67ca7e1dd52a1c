#pragma once
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace fw {

/// What the user picked in the open, save and folder dialogs of each window during this run, kept
/// in resolved form. A picked folder grants what lies under it; a picked file grants itself and,
/// in its folder, the names that start with its name minus the last extension and a "." (the
/// sidecar files written beside an export). Thread-safe.
class PickedPaths {
 public:
  /// Ignores a relative path or one that cannot be resolved.
  void record(const std::string& window_label, const std::filesystem::path& path, bool folder);
  /// `resolved` must already be in resolved form.
  bool grants(const std::string& window_label, const std::filesystem::path& resolved) const;

 private:
  struct Pick {
    std::filesystem::path path;
    bool folder = false;
  };
  mutable std::mutex mutex_;
  std::map<std::string, std::vector<Pick>> picks_;
};

}  // namespace fw
