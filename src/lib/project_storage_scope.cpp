/*
 * Finds the real location of the project storage by creating a probe folder in it, resolving the
 * probe's path, removing the probe and taking the parent of the result. That parent is what the
 * file-system scope receives. Every step before it throws on failure, so the scope is widened only
 * after all have succeeded.
 */
#include "lib/project_storage_scope.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/core/app.hpp"
#include "framework/core/util/error.hpp"
#include "framework/core/util/system_error_text.hpp"

namespace velmora {

namespace {

// Like `mkdir -p`: an existing folder is no error, anything else that exists is.
void create_folders(const std::filesystem::path& dir) {
  std::string path;
  for (const auto& part : dir) {
    // "/a/b" comes apart as "/", "a", "b", and the folders made are "/a" and then "/a/b".
    if (part == "/") {
      path = "/";
      continue;
    }
    if (!path.empty() && path.back() != '/') path += '/';
    path += part.string();
    if (::mkdir(path.c_str(), 0755) == 0) continue;
    // Saved at once, because the stat below may overwrite errno.
    int error = errno;
    struct stat info;
    if (error == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
    // EEXIST left over here means that no folder could be confirmed under that name, so the text
    // reported is that of ENOTDIR.
    throw fw::Error(fw::system_error_text(error == EEXIST ? ENOTDIR : error));
  }
}

}  // namespace

std::filesystem::path allow_project_storage_scope(fw::App& app) {
  auto data = app.paths().app_data();
  if (!data) throw fw::Error(fw::AppPaths::kUnknownPath);
  const std::filesystem::path storage = *data / "projects";
  create_folders(storage);

  auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  if (since_epoch.count() < 0) throw fw::Error("second time provided was later than self");
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch);
  auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch - seconds);
  // Decimal text of seconds * 1e9 + nanos, built without a 64-bit overflow.
  std::string stamp = std::to_string(seconds.count());
  std::string fraction = std::to_string(nanos.count());
  // The fraction is padded to nine digits: 5 s and 42 ns give "5" + "0000000" + "42", that is
  // 5000000042.
  stamp = stamp == "0" ? fraction : stamp + std::string(9 - fraction.size(), '0') + fraction;
  const std::filesystem::path probe = storage / (".scope-" + std::to_string(::getpid()) + "-" + stamp);

  // mkdir fails on a name already taken, so the rmdir below only targets a folder made by this
  // call.
  if (::mkdir(probe.c_str(), 0700) != 0) throw fw::Error(fw::system_error_text(errno));
  char* resolved = ::realpath(probe.c_str(), nullptr);
  // errno is read before free and rmdir can change it.
  int resolve_error = resolved ? 0 : errno;
  std::string final_path = resolved ? resolved : "";
  std::free(resolved);
  // The probe goes whatever the canonicalisation gave.
  int remove_error = ::rmdir(probe.c_str()) == 0 ? 0 : errno;
  if (resolve_error) throw fw::Error(fw::system_error_text(resolve_error));
  if (remove_error) throw fw::Error(fw::system_error_text(remove_error));

  std::filesystem::path canonical(final_path);
  if (!canonical.has_relative_path() || canonical.parent_path() == canonical)
    throw fw::Error("Project storage has no parent");
  // If "projects" is a link to /mnt/dives, the probe resolves to a folder inside /mnt/dives, and
  // /mnt/dives is what gets allowed.
  std::filesystem::path folder = canonical.parent_path();
  app.fs_scope().allow_directory(folder, true);
  return folder;
}

void setup_hook(fw::App& app) {
  try {
    allow_project_storage_scope(app);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Could not resolve project storage scope: %s\n", e.what());
    std::fflush(stderr);
  }
}

}  // namespace velmora
