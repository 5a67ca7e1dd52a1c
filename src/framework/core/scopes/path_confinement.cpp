/*
 * Decides whether a path named by a window may be reached, and returns its resolved form.
 * confine_path refuses on the fixed exclusions first and only then asks the scope and the window's
 * picks, so no grant can override an exclusion. require_regular_file complements this by judging a
 * descriptor that is already open.
 */
#include "framework/core/scopes/path_confinement.hpp"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include "framework/core/app.hpp"
#include "framework/core/app_context.hpp"
#include "framework/core/scopes/app_paths.hpp"
#include "framework/core/util/error.hpp"

namespace fw {

namespace {

// Both in normal form; compared as text, which is what a path check on every copy can afford.
bool is_under(std::string_view p, std::string_view f) {
  if (f == "/") return !p.empty() && p[0] == '/';
  // The character after the prefix must be a slash: "/opt/app" covers "/opt/app/x" but not
  // "/opt/application".
  return p.starts_with(f) && (p.size() == f.size() || p[f.size()] == '/');
}

[[noreturn]] void forbidden(const std::string& path) { throw Error("forbidden path: " + path); }

// Adds the spelling as given beside the resolved form, so an entry remains even when resolution
// fails. Relative paths are ignored.
void add_resolved(std::vector<std::filesystem::path>& into, const std::filesystem::path& path) {
  if (!path.is_absolute()) return;
  if (auto resolved = resolve_existing_prefix(path)) into.push_back(std::move(*resolved));
  into.push_back(path.lexically_normal());
}

}  // namespace

std::vector<std::filesystem::path> never_reached(const AppPaths& paths, const BundleConfig& bundle) {
  std::vector<std::filesystem::path> never;
  if (auto resource = paths.resource()) {
    add_resolved(never, *resource);
    // A sidecar may be a link to a target outside the program's folder, which the folder's own
    // entry would not cover.
    for (const auto& name : bundle.external_bin) {
      // Shipped as "binaries/<name>", found beside the program as "<name>".
      add_resolved(never, *resource / name);
      add_resolved(never, *resource / std::filesystem::path(name).filename());
    }
  }
  if (auto webview = paths.webview_data()) add_resolved(never, *webview);
  return never;
}

std::filesystem::path confine_path(const PathConfinement& rule, const std::string& window_label,
                                   const std::string& path, FsAccess access) {
  if (path_too_long(path)) throw Error(kPathTooLongText);
  // System calls stop at a NUL, so they would see a shorter path than the one checked.
  if (path.find('\0') != std::string::npos) forbidden(path);
  auto resolved = resolve_existing_prefix(path);
  if (!resolved) forbidden(path);
  // Tests the unresolved spelling, since a link inside the folder may resolve outside it. An empty
  // folder must skip this test: as a prefix it would match every absolute path.
  if (!rule.resource.empty() && is_under(normal_form(path), normal_form(rule.resource.native()))) forbidden(path);
  for (const auto& never : rule.never)
    if (is_under(resolved->native(), never.native())) forbidden(path);
  // Only the scope looks at the access kind; a pick grants reading and writing alike.
  if (!rule.scope.allows_resolved(*resolved, access) && !rule.picks.grants(window_label, *resolved)) forbidden(path);
  return *resolved;
}

std::filesystem::path confine_path(App& app, const std::string& window_label, const std::string& path,
                                   FsAccess access) {
  const PathConfinement rule{app.fs_scope(window_label), app.picked_paths(), app.unreachable_paths(),
                             app.paths().resource().value_or(std::filesystem::path())};
  return confine_path(rule, window_label, path, access);
}

void require_regular_file(int fd, const std::string& path) {
  // Asks the descriptor, not the path, so the answer concerns the file actually opened.
  struct stat info {};
  if (::fstat(fd, &info) != 0) forbidden(path);
  if (S_ISDIR(info.st_mode)) return;
  if (!S_ISREG(info.st_mode)) forbidden(path);
  // Files in /proc and /sys can report themselves as regular, so the file system's type is needed
  // too.
  struct statfs system {};
  if (::fstatfs(fd, &system) != 0) forbidden(path);
  if (system.f_type == PROC_SUPER_MAGIC || system.f_type == SYSFS_MAGIC) forbidden(path);
}

}  // namespace fw
