#pragma once
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

/// The longest path the system opens (PATH_MAX, its NUL included); a longer one is refused before
/// any work on it, which would otherwise grow with its length.
inline constexpr std::size_t kPathMax = 4096;
inline constexpr const char* kPathTooLongText = "forbidden path: the path is longer than 4095 characters";
inline bool path_too_long(std::string_view path) { return path.size() >= kPathMax; }

/// What a file-system command does to a path: reading (and metadata) or any kind of change.
enum class FsAccess { Read, Write };

/// Matches `path` against a glob: "*" and "?" stay inside one path component, "**" crosses
/// components, "\" makes the next character literal.
bool glob_match(std::string_view pattern, std::string_view path);

/// `text` with every glob character escaped, so it matches only itself.
std::string escape_glob(std::string_view text);

/// `text` in lexically normal form ("." and ".." taken, doubled slashes joined), without a
/// trailing slash.
std::string normal_form(const std::string& text);

/// The path the system reaches when it opens `path`: every existing component resolved (links
/// followed, also dangling ones, ".." taken after the link), the missing rest appended in normal
/// form. Nothing for a relative path, a link loop or a path of kPathMax characters or more.
std::optional<std::filesystem::path> resolve_existing_prefix(const std::filesystem::path& path);

/// The paths a file-system plug-in accepts: allowed patterns minus forbidden ones, and for writing
/// minus write-forbidden ones too. Patterns are matched against the resolved path, so a link cannot
/// lead out of the scope; the literal folders a pattern starts with are resolved the same way when
/// it is added. Grows at run time (a folder allowed recursively); thread-safe.
class FsScope {
 public:
  /// Throws Error for a relative pattern.
  void allow_pattern(std::string pattern);
  void forbid_pattern(std::string pattern);
  /// Paths matching `pattern` stay readable but can never be written.
  void forbid_write_pattern(std::string pattern);
  /// Allows `dir` itself and its direct children, or everything below it when recursive. Throws
  /// Error for a relative path.
  void allow_directory(const std::filesystem::path& dir, bool recursive);
  /// `dir` and everything below it become read-only. Throws Error for a relative path.
  void forbid_write_directory(const std::filesystem::path& dir);

  /// `resolved` as resolve_existing_prefix gave it, so it is not resolved again.
  bool allows_resolved(const std::filesystem::path& resolved, FsAccess access) const;
  /// False for a relative path.
  bool is_allowed(const std::filesystem::path& path, FsAccess access = FsAccess::Read) const;
  /// Throws Error("forbidden path: <path>") unless `path` is allowed for `access`
  /// (kPathTooLongText for a path too long to open).
  void check(const std::filesystem::path& path, FsAccess access) const;
  /// A copy reads its source and writes its destination; the source is checked first.
  void check_copy(const std::filesystem::path& from, const std::filesystem::path& to) const;
  /// A rename changes both folders, so both paths need write access; the source is checked first.
  void check_rename(const std::filesystem::path& from, const std::filesystem::path& to) const;

  std::vector<std::string> allowed() const;
  std::vector<std::string> forbidden() const;
  std::vector<std::string> write_forbidden() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> allowed_;
  std::vector<std::string> forbidden_;
  std::vector<std::string> write_forbidden_;
};

}  // namespace fw
