/*
 * Decides from a path's text which files the recording commands and the saved-video route may use.
 * The staging and final checks take absolute paths, split them with segments(), which forgives
 * doubled slashes, and throw on a mismatch. is_trace_video_path takes a relative path, cuts it
 * itself and returns a bool, so there a doubled slash is a mismatch. The staging check also
 * resolves folders on disk, so a temporary folder reached through a link still matches.
 */
#include "video/commands/recording_paths.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <vector>

#include "framework/core/util/error.hpp"

namespace velmora {
namespace {

// Empty pieces are skipped: "/a//b/" and "a/b" both give {"a", "b"}, so callers must test for the
// leading slash themselves.
std::vector<std::string> segments(std::string_view path) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= path.size()) {
    auto end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) names.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

// Checks the 8-4-4-4-12 shape only: hex digits of either case, with dashes at offsets 8, 13, 18
// and 23.
bool is_uuid(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    char c = text[i];
    // Without the cast, a byte above 0x7F could reach isxdigit as a negative value, which is
    // undefined.
    if (dash ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool plain_segment(const std::string& segment) { return segment != "." && segment != ".."; }

// The segments of `path` after `base`, when `path` starts with it.
std::optional<std::vector<std::string>> below(const std::vector<std::string>& path, const std::filesystem::path& base) {
  auto prefix = segments(base.string());
  // An empty prefix is refused because it would match every path; the size test must precede
  // std::equal, which reads as many path segments as the prefix has.
  if (prefix.empty() || path.size() < prefix.size() || !std::equal(prefix.begin(), prefix.end(), path.begin()))
    return std::nullopt;
  return std::vector<std::string>(path.begin() + static_cast<std::ptrdiff_t>(prefix.size()), path.end());
}

}  // namespace

void check_staging_path(const std::string& path, const std::filesystem::path& temp_dir) {
  auto fail = [&] {
    throw fw::Error("Checking the recording path failed: " + path +
                    " is not a velmora3-video-<uuid>.mp4 file directly in the temporary folder");
  };
  if (path.empty() || path.front() != '/') fail();
  auto names = segments(path);
  if (names.empty()) fail();
  const std::string& name = names.back();
  constexpr std::string_view kPrefix = "velmora3-video-", kSuffix = ".mp4";
  // A valid name has 15 + 36 + 4 = 55 characters. The prefix contains no dot, so it cannot overlap
  // the suffix and the subtraction cannot wrap.
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix) ||
      !is_uuid(std::string_view(name).substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size())))
    fail();
  names.pop_back();
  // Dot segments are refused before resolving, because weakly_canonical would fold them away and
  // "/tmp/x/.." would compare equal to "/tmp".
  if (!std::all_of(names.begin(), names.end(), plain_segment)) fail();
  std::error_code ignored;
  std::filesystem::path parent = "/";
  for (const auto& segment : names) parent /= segment;
  auto real_parent = std::filesystem::weakly_canonical(parent, ignored);
  auto real_temp = std::filesystem::weakly_canonical(temp_dir, ignored);
  // The empty test matters when both resolutions fail: two empty paths would otherwise compare
  // equal and pass.
  if (real_parent.empty() || real_parent != real_temp) fail();
}

void check_final_path(const std::string& path, const std::filesystem::path& app_data) {
  auto names = segments(path);
  std::optional<std::vector<std::string>> rest;
  if (!path.empty() && path.front() == '/') {
    rest = below(names, app_data);
    std::error_code ignored;
    if (!rest) rest = below(names, std::filesystem::weakly_canonical(app_data, ignored));
  }
  // The size test comes first so that the indexing stays in range. With "/d/app" as the data
  // folder, "/d/app/projects/7/traces/3/video.mp4" leaves exactly five names.
  bool ok = rest && rest->size() == 5 && (*rest)[0] == "projects" && plain_segment((*rest)[1]) &&
            (*rest)[2] == "traces" && plain_segment((*rest)[3]) && (*rest)[4] == "video.mp4" &&
            std::all_of(names.begin(), names.end(), plain_segment);
  if (!ok)
    throw fw::Error("Checking the final recording path failed: " + path +
                    " is not <application data>/projects/<id>/traces/<id>/video.mp4");
}

// Empty pieces are kept here, so "projects//traces/3/video.mp4" fails on its empty id and a
// leading slash fails by making six parts.
bool is_trace_video_path(std::string_view relative) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const auto end = relative.find('/', start);
    parts.push_back(relative.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  auto id = [](std::string_view part) {
    return !part.empty() && part != "." && part != ".." && part.find('\\') == std::string_view::npos;
  };
  return parts.size() == 5 && parts[0] == "projects" && id(parts[1]) && parts[2] == "traces" && id(parts[3]) &&
         parts[4] == "video.mp4";
}

}  // namespace velmora
