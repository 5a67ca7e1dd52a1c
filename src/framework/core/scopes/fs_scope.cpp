#include "framework/core/scopes/fs_scope.hpp"

#include <fcntl.h>
#include <linux/limits.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <utility>

#include "framework/core/util/error.hpp"

namespace fw {

namespace {

// The kernel's own limit on links followed in one lookup.
constexpr int kMaxLinks = 40;

bool match(std::string_view p, std::string_view s) {
  while (!p.empty()) {
    if (p[0] == '*') {
      bool deep = p.size() > 1 && p[1] == '*';
      std::string_view rest = p.substr(deep ? 2 : 1);
      // "a/**/b" also matches "a/b".
      if (deep && !rest.empty() && rest[0] == '/' && match(rest.substr(1), s)) return true;
      for (std::size_t i = 0; i <= s.size(); ++i) {
        if (match(rest, s.substr(i))) return true;
        if (i < s.size() && !deep && s[i] == '/') break;
      }
      return false;
    }
    if (s.empty()) return false;
    if (p[0] == '?') {
      if (s[0] == '/') return false;
    } else {
      char expected = p[0];
      if (expected == '\\' && p.size() > 1) {
        p.remove_prefix(1);
        expected = p[0];
      }
      if (expected != s[0]) return false;
    }
    p.remove_prefix(1);
    s.remove_prefix(1);
  }
  return s.empty();
}

std::optional<std::string> read_link(const std::string& path) {
  std::string target(256, '\0');
  while (true) {
    ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) return std::nullopt;
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

void push_parts_front(std::deque<std::string>& pending, std::string_view text) {
  std::deque<std::string> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t slash = text.find('/', start);
    if (slash == std::string_view::npos) slash = text.size();
    if (slash > start) parts.emplace_back(text.substr(start, slash - start));
    start = slash + 1;
  }
  pending.insert(pending.begin(), parts.begin(), parts.end());
}

std::string parent_of(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// A pattern's leading folders that hold no glob character, unescaped, and the rest as written.
std::pair<std::string, std::string_view> split_literal_prefix(std::string_view pattern) {
  std::string literal;
  std::size_t start = 0;
  while (start < pattern.size()) {
    std::size_t slash = pattern.find('/', start);
    std::size_t end = slash == std::string_view::npos ? pattern.size() : slash;
    std::string part;
    bool plain = true;
    for (std::size_t i = start; i < end && plain; ++i) {
      char c = pattern[i];
      if (c == '\\' && i + 1 < end) part += pattern[++i];
      else if (c == '*' || c == '?' || c == '\\') plain = false;
      else part += c;
    }
    if (!plain) break;
    literal += literal.empty() || literal.back() != '/' ? "/" : "";
    literal += part;
    start = end + 1;
  }
  if (literal.empty()) literal = "/";
  return {literal, start < pattern.size() ? pattern.substr(start) : std::string_view()};
}

// Patterns match resolved paths, so their fixed leading folders are resolved too.
std::string resolve_pattern(const std::string& pattern) {
  if (pattern.empty() || pattern[0] != '/') return pattern;
  auto [literal, rest] = split_literal_prefix(pattern);
  auto resolved = resolve_existing_prefix(literal);
  if (!resolved) return pattern;
  std::string base = escape_glob(resolved->string());
  if (rest.empty()) return base;
  return (base == "/" ? "" : base) + "/" + std::string(rest);
}

std::string require_absolute(const std::filesystem::path& dir, const char* step) {
  if (!dir.is_absolute())
    throw Error(std::string(step) + " failed: " + dir.string() + " is not an absolute path");
  auto resolved = resolve_existing_prefix(dir);
  return escape_glob(resolved ? resolved->string() : dir.lexically_normal().string());
}

// "<folder>/**" with a plain folder, the form most scope entries take: a prefix test gives the
// same answer as matching it, at a fraction of the cost, on every path the program checks.
bool has_glob(std::string_view text) {
  for (char c : text)
    if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') return true;
  return false;
}

std::optional<bool> match_below_folder(std::string_view pattern, std::string_view text) {
  const bool below = pattern.ends_with("/**");
  const std::string_view folder = below ? pattern.substr(0, pattern.size() - 3) : pattern;
  if (has_glob(folder)) return std::nullopt;
  // A pattern with no glob character at all names one path.
  if (!below) return pattern == text;
  return text.size() > folder.size() && text.starts_with(folder) && text[folder.size()] == '/';
}

bool any_match(const std::vector<std::string>& patterns, const std::string& text) {
  for (const auto& pattern : patterns) {
    const auto below = match_below_folder(pattern, text);
    if (below ? *below : match(pattern, text)) return true;
  }
  return false;
}

}  // namespace

bool glob_match(std::string_view pattern, std::string_view path) { return match(pattern, path); }

// Glob characters in a folder name must match literally once the folder is allowed.
std::string escape_glob(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

namespace {

// The process's descriptor folder, opened once: looking up /proc/self/fd on every call costs
// more than the rest of the resolution. Threads share the descriptors, so one serves them all.
int descriptor_folder() {
  static const int folder = ::open("/proc/self/fd", O_PATH | O_DIRECTORY | O_CLOEXEC);
  return folder;
}

// The path the kernel reached for the descriptor `fd`.
std::optional<std::string> path_of(int fd) {
  const int folder = descriptor_folder();
  if (folder < 0) return std::nullopt;
  char name[16];
  std::snprintf(name, sizeof name, "%d", fd);
  char buffer[PATH_MAX];
  const ssize_t length = ::readlinkat(folder, name, buffer, sizeof buffer);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer || buffer[0] != '/') return std::nullopt;
  std::string target(buffer, static_cast<std::size_t>(length));
  // A folder removed meanwhile: the walk below says what the path means now.
  if (target.ends_with(" (deleted)")) return std::nullopt;
  return target;
}

// Opens `text` with O_PATH (nothing is opened for reading: no device, FIFO or /proc file is
// touched) and says where the kernel's own lookup, which follows links exactly as opening the path
// will, arrived. Most paths hold no link: then one call proves it and the answer is the path in
// normal form; otherwise the descriptor's path is read back. -1 with errno when it cannot be opened.
int open_resolved(const std::string& text, int flags, std::string& where) {
  open_how how{};
  how.flags = static_cast<std::uint64_t>(O_PATH | O_CLOEXEC | flags);
  how.resolve = RESOLVE_NO_SYMLINKS;
  // A leading "//" is the one spelling the normal form may read otherwise than the kernel.
  if (!text.starts_with("//")) {
    const int fd = static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, text.c_str(), &how, sizeof how));
    if (fd >= 0) {
      where = normal_form(text);
      return fd;
    }
    if (errno != ELOOP && errno != ENOSYS) return -1;
  }
  const int fd = ::open(text.c_str(), O_PATH | O_CLOEXEC | flags);
  if (fd < 0) return -1;
  auto resolved = path_of(fd);
  if (!resolved) {
    ::close(fd);
    errno = EINVAL;  // not ENOENT: the walk decides
    return -1;
  }
  where = std::move(*resolved);
  return fd;
}

// A few system calls however deep the path is, where the walk costs one per component. Covers a
// path that exists, and a new name in an existing folder; anything else is left to the walk.
std::optional<std::string> resolve_by_kernel(const std::string& text) {
  if (text.find('\0') != std::string::npos) return std::nullopt;
  std::string where;
  if (int fd = open_resolved(text, 0, where); fd >= 0) {
    ::close(fd);
    return where;
  }
  if (errno != ENOENT) return std::nullopt;
  const std::size_t slash = text.rfind('/');
  const std::string name = text.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  const int folder = open_resolved(slash == 0 ? "/" : text.substr(0, slash), O_DIRECTORY, where);
  if (folder < 0) return std::nullopt;
  // A dangling link there still leads somewhere: only a name that is not there at all is appended.
  struct stat info;
  const bool absent = ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
  ::close(folder);
  if (!absent) return std::nullopt;
  return (where == "/" ? "" : where) + "/" + name;
}

}  // namespace

std::string normal_form(const std::string& text) {
  // Most paths are in normal form already; telling so costs a few scans, normalising an allocation
  // per component.
  bool plain = true;
  for (std::size_t start = 0; plain && start <= text.size();) {
    std::size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view part(text.data() + start, end - start);
    // An empty part is a doubled slash, except before the leading slash and after a trailing one.
    if (part == "." || part == ".." || (part.empty() && start != 0 && end != text.size())) plain = false;
    start = end + 1;
  }
  std::string normal = plain ? text : std::filesystem::path(text).lexically_normal().native();
  if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

std::optional<std::filesystem::path> resolve_existing_prefix(const std::filesystem::path& path) {
  const std::string& text = path.native();
  if (text.empty() || text[0] != '/' || path_too_long(text)) return std::nullopt;
  if (auto resolved = resolve_by_kernel(text)) return std::filesystem::path(std::move(*resolved));
  std::deque<std::string> pending;
  push_parts_front(pending, text);
  std::string resolved = "/";
  int links = 0;
  while (!pending.empty()) {
    std::string part = std::move(pending.front());
    pending.pop_front();
    if (part == ".") continue;
    if (part == "..") {
      resolved = parent_of(resolved);
      continue;
    }
    std::string next = resolved == "/" ? "/" + part : resolved + "/" + part;
    // Every component is looked up, also after a missing one and a "..": a folder created later
    // in the same call must not hide a link further on.
    struct stat info;
    if (::lstat(next.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
      if (++links > kMaxLinks) return std::nullopt;
      auto target = read_link(next);
      if (!target || target->empty()) return std::nullopt;
      if ((*target)[0] == '/') resolved = "/";
      push_parts_front(pending, *target);
      continue;
    }
    resolved = std::move(next);
  }
  return std::filesystem::path(resolved);
}

void FsScope::allow_pattern(std::string pattern) {
  if (pattern.empty() || pattern[0] != '/')
    throw Error("Allowing a pattern in the file-system scope failed: " + pattern + " is not an absolute path");
  std::string resolved = resolve_pattern(pattern);
  std::scoped_lock lock(mutex_);
  allowed_.push_back(std::move(resolved));
}

void FsScope::forbid_pattern(std::string pattern) {
  std::string resolved = resolve_pattern(pattern);
  std::scoped_lock lock(mutex_);
  forbidden_.push_back(std::move(resolved));
}

void FsScope::forbid_write_pattern(std::string pattern) {
  std::string resolved = resolve_pattern(pattern);
  std::scoped_lock lock(mutex_);
  write_forbidden_.push_back(std::move(resolved));
}

void FsScope::allow_directory(const std::filesystem::path& dir, bool recursive) {
  std::string base = require_absolute(dir, "Allowing a folder in the file-system scope");
  std::scoped_lock lock(mutex_);
  allowed_.push_back(base);
  allowed_.push_back((base == "/" ? std::string() : base) + (recursive ? "/**" : "/*"));
}

void FsScope::forbid_write_directory(const std::filesystem::path& dir) {
  std::string base = require_absolute(dir, "Making a folder read-only in the file-system scope");
  std::scoped_lock lock(mutex_);
  write_forbidden_.push_back(base);
  write_forbidden_.push_back((base == "/" ? std::string() : base) + "/**");
}

bool FsScope::is_allowed(const std::filesystem::path& path, FsAccess access) const {
  auto resolved = resolve_existing_prefix(path);
  return resolved && allows_resolved(*resolved, access);
}

bool FsScope::allows_resolved(const std::filesystem::path& resolved, FsAccess access) const {
  const std::string& text = resolved.native();
  std::scoped_lock lock(mutex_);
  if (any_match(forbidden_, text)) return false;
  if (access == FsAccess::Write && any_match(write_forbidden_, text)) return false;
  return any_match(allowed_, text);
}

void FsScope::check(const std::filesystem::path& path, FsAccess access) const {
  if (path_too_long(path.native())) throw Error(kPathTooLongText);
  if (!is_allowed(path, access)) throw Error("forbidden path: " + path.string());
}

void FsScope::check_copy(const std::filesystem::path& from, const std::filesystem::path& to) const {
  check(from, FsAccess::Read);
  check(to, FsAccess::Write);
}

void FsScope::check_rename(const std::filesystem::path& from, const std::filesystem::path& to) const {
  check(from, FsAccess::Write);
  check(to, FsAccess::Write);
}

std::vector<std::string> FsScope::allowed() const {
  std::scoped_lock lock(mutex_);
  return allowed_;
}

std::vector<std::string> FsScope::forbidden() const {
  std::scoped_lock lock(mutex_);
  return forbidden_;
}

std::vector<std::string> FsScope::write_forbidden() const {
  std::scoped_lock lock(mutex_);
  return write_forbidden_;
}

}  // namespace fw
