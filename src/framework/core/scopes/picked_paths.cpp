/*
 * Remembers per window which paths were picked and tells whether a resolved path is covered by one
 * of them. record stores resolved paths and grants compares text, so its argument must be resolved
 * as well. One mutex guards the map for both.
 */
#include "framework/core/scopes/picked_paths.hpp"

#include "framework/core/scopes/fs_scope.hpp"

namespace fw {

namespace {

// Both in normal form; compared as text, which is what a path check on every copy can afford.
bool is_under(const std::filesystem::path& path, const std::filesystem::path& folder) {
  const std::string& p = path.native();
  const std::string& f = folder.native();
  if (f == "/") return !p.empty() && p[0] == '/';
  return p.starts_with(f) && (p.size() == f.size() || p[f.size()] == '/');
}

// A picked file also grants siblings that share its stem: "report.txt" covers "report.csv" and
// "report.txt.bak", but not "report" or "reports.txt".
bool grants_file(const std::filesystem::path& pick, const std::filesystem::path& path) {
  if (path == pick) return true;
  if (path.parent_path() != pick.parent_path()) return false;
  const std::string prefix = pick.stem().string() + ".";
  const std::string name = path.filename().string();
  return name.size() > prefix.size() && name.starts_with(prefix);
}

}  // namespace

void PickedPaths::record(const std::string& window_label, const std::filesystem::path& path, bool folder) {
  auto resolved = resolve_existing_prefix(path);
  // A path that cannot be resolved is dropped silently, as is "/" picked as a file, because it has
  // no file name.
  if (!resolved || (!folder && resolved->filename().empty())) return;
  std::lock_guard lock(mutex_);
  picks_[window_label].push_back(Pick{std::move(*resolved), folder});
}

bool PickedPaths::grants(const std::string& window_label, const std::filesystem::path& resolved) const {
  std::lock_guard lock(mutex_);
  auto found = picks_.find(window_label);
  if (found == picks_.end()) return false;
  for (const auto& pick : found->second)
    if (pick.folder ? is_under(resolved, pick.path) : grants_file(pick.path, resolved)) return true;
  return false;
}

}  // namespace fw
