#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/core/util/unique_fd.hpp"

namespace fw {

class App;
struct PathConfinement;

/// The page-origin route that streams a file of the data folder with range requests, so a
/// media element plays and seeks a file of any size without anyone holding it whole.
inline constexpr std::string_view kServedFilePath = "/__velmora/recording";

/// Names, in an answer of the route, the address a window's media player must play the file from
/// when that is not the route itself (the desktop's media player reads no custom scheme).
inline constexpr const char* kPlaybackAddressHeader = "X-Playback-Address";

/// Which files the route serves and to whom; the application manages one as a state object.
/// Without one the route refuses everything.
struct ServedFileRule {
  std::vector<std::string> labels;                          // the windows that may ask
  std::function<bool(std::string_view relative)> admits;    // the form of a path under the data folder
  std::string content_type;
  /// The window whose media player plays from the desktop's media port rather than the route.
  std::string media_port_label;
};

/// What a backend sends: a short text, or `length` bytes of `file` from `offset`, streamed.
struct FileAnswer {
  unsigned status = 403;
  std::string content_type = "text/plain; charset=utf-8";
  std::vector<std::pair<std::string, std::string>> headers;  // besides Content-Type and Content-Length
  std::string text;
  UniqueFd file;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

/// 200 (the whole file) or 206 for the one range asked, 416 for a range past the end, 404 with
/// the system's text for a missing file, 403 for a window, a path or a file the rule does not
/// admit (links resolved: never outside `data_folder`).
FileAnswer answer_served_file(const ServedFileRule* rule, const PathConfinement& confinement,
                              const std::optional<std::filesystem::path>& data_folder, const std::string& label,
                              const std::optional<std::string>& relative, std::optional<std::string_view> range);

/// The same with the application's rule, scopes and data folder.
FileAnswer answer_served_file(App& app, const std::string& label, const std::optional<std::string>& relative,
                              std::optional<std::string_view> range);

}  // namespace fw
