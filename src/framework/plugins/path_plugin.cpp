/*
 * Answers the page's path questions by working on text with `/` as the separator, without looking
 * whether an entry exists. The handler reads the arguments, passes them to a helper and answers
 * the call before it returns. Two commands depend on more than their text: resolve may need the
 * working folder, and resolve_directory uses the application's base directories.
 */
#include "framework/plugins/path_plugin.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include "framework/core/app.hpp"
#include "framework/core/bridge/arg_reader.hpp"
#include "framework/core/util/error.hpp"
#include "framework/plugins/fs/fs_base_directory.hpp"

namespace fw {

namespace {

// An empty list is accepted: join then answers `.` and resolve the working folder.
std::vector<std::string> texts_arg(const ArgReader& args) {
  const Json& list = args.required("paths");
  if (!list.is_array()) args.refuse("paths", std::string("invalid type: ") + list.type_name() + ", expected a sequence");
  std::vector<std::string> texts;
  for (const auto& item : list) {
    if (!item.is_string())
      args.refuse("paths", std::string("invalid type: ") + item.type_name() + ", expected a string");
    texts.push_back(item.get<std::string>());
  }
  return texts;
}

// An optional text: absent and null both leave it empty.
std::string optional_text(const ArgReader& args, const char* key) { return args.given(key) ? args.text(key) : ""; }

// "." and ".." taken out, repeated separators merged; a trailing separator is kept.
std::string normalize(const std::string& path) {
  if (path.empty()) return ".";
  std::string normal = std::filesystem::path(path).lexically_normal().string();
  if (normal.empty()) return ".";
  // The standard call can drop a trailing separator, as when `./` shrinks to `.`; it is put back
  // here, giving `./`.
  if (path.back() == '/' && normal.back() != '/') normal += '/';
  return normal;
}

// Empty segments are skipped, so `a`, an empty text and `../b` become `a/../b` and then `b`. A
// later absolute segment does not start afresh as it does in resolve: `a` and `/b` give `a/b`.
std::string join(const std::vector<std::string>& segments) {
  std::string joined;
  for (const auto& segment : segments) {
    if (segment.empty()) continue;
    if (!joined.empty()) joined += '/';
    joined += segment;
  }
  return normalize(joined);
}

// Segments act like successive changes of folder: `/a`, `b`, `../c` build up as `../c`, `b/../c`,
// `/a/b/../c` and end as `/a/c`. With `/a`, `/b`, `c` the walk stops at `/b` and gives `/b/c`.
std::string resolve(const std::vector<std::string>& segments) {
  std::string resolved;
  // From the last segment back to the first that is absolute; the working folder otherwise.
  for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
    if (it->empty()) continue;
    resolved = resolved.empty() ? *it : *it + "/" + resolved;
    if ((*it)[0] == '/') break;
  }
  // Also covers a list with nothing but empty segments; the separator this leaves at the end is
  // trimmed below.
  if (resolved.empty() || resolved[0] != '/') resolved = std::filesystem::current_path().string() + "/" + resolved;
  std::string normal = std::filesystem::path(resolved).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

// The size test keeps the root: `//` becomes `/`, not an empty text, while `a//` becomes `a`.
std::string without_trailing_separators(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  return trimmed;
}

// `/a/b/` is trimmed to `/a/b` and gives `/a`; `/a` gives `/`, and a bare name gives `.`.
std::string dirname(const std::string& path) {
  if (path.empty()) return ".";
  std::string trimmed = without_trailing_separators(path);
  auto slash = trimmed.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  // Trimmed again because of doubled separators: `a//b` is cut at its last slash to `a/`, which
  // must end as `a`.
  return without_trailing_separators(trimmed.substr(0, slash));
}

// `/a/photo.png` with `.png` gives `photo`. The root has no last name and gives an empty text.
std::string basename(const std::string& path, const std::string& ext) {
  std::string trimmed = without_trailing_separators(path);
  if (trimmed == "/") return "";
  auto slash = trimmed.rfind('/');
  std::string base = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
  // The suffix is removed only from a longer name, so `.png` with the ending `.png` stays whole.
  // The size test also keeps the subtraction in compare from wrapping around.
  if (!ext.empty() && ext != base && base.size() > ext.size() &&
      base.compare(base.size() - ext.size(), ext.size(), ext) == 0)
    base.resize(base.size() - ext.size());
  return base;
}

// Works on the last name alone, so a dot in a folder's name does not count. Only the last ending
// is returned: `a.tar.gz` gives `.gz`.
std::string extname(const std::string& path) {
  std::string base = basename(path, "");
  auto dot = base.rfind('.');
  // A leading dot names a hidden file, not an extension.
  if (dot == std::string::npos || dot == 0) return "";
  return base.substr(dot);
}

}  // namespace

bool PathPlugin::handle(App& app, const std::string& command, const InvocationPtr& call) {
  const ArgReader args(call->args(), command);
  if (command == "resolve_directory") {
    const std::string& directory = args.text("directory");
    // The lookup serves only to test the name, so an unknown one is refused before the join.
    if (!fs_base_directory_variable(directory)) args.refuse("directory", "unknown base directory \"" + directory + "\"");
    std::string relative = optional_text(args, "path");
    std::string folder = fs_join_base(app.paths(), directory, relative).lexically_normal().string();
    // Trimmed because the joined folder may end in a separator, for instance when `path` does.
    call->resolve(without_trailing_separators(folder));
  } else if (command == "join") {
    call->resolve(join(texts_arg(args)));
  } else if (command == "resolve") {
    call->resolve(resolve(texts_arg(args)));
  } else if (command == "normalize") {
    call->resolve(normalize(args.text("path")));
  } else if (command == "dirname") {
    call->resolve(dirname(args.text("path")));
  } else if (command == "basename") {
    std::string ext = optional_text(args, "ext");
    call->resolve(basename(args.text("path"), ext));
  } else if (command == "extname") {
    call->resolve(extname(args.text("path")));
  } else if (command == "is_absolute") {
    const std::string& path = args.text("path");
    call->resolve(!path.empty() && path[0] == '/');
  } else {
    // An unknown command is left unanswered for the caller.
    return false;
  }
  return true;
}

}  // namespace fw
