/*
 * Runs the encoder program in its listing mode and turns the text it prints into index and name
 * pairs. Resolving a name runs a fresh listing each time, so the index belongs to the devices
 * present at that moment. A failure to find or run the program throws, while a listing without
 * usable entries yields an empty vector.
 */
#include "video/process/device_listing.hpp"

#include "framework/core/process/child_process.hpp"
#include "framework/core/util/utf8.hpp"

namespace velmora {
namespace {

std::string_view trim(std::string_view text) {
  auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool all_digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::vector<VideoDevice> parse_v4l2_sources(std::string_view listing) {
  std::vector<VideoDevice> devices;
  bool in_section = false;
  while (!listing.empty()) {
    auto end = listing.find('\n');
    std::string_view line = listing.substr(0, end);
    listing = end == std::string_view::npos ? std::string_view{} : listing.substr(end + 1);
    if (line.find("Auto-detected sources for") != std::string_view::npos) {
      // Not cleared again, so entries under a later header are collected too; whatever precedes
      // the first header is dropped.
      in_section = true;
      continue;
    }
    if (!in_section) continue;
    std::string_view entry = trim(line);
    if (entry.starts_with('*')) entry = trim(entry.substr(1));
    constexpr std::string_view kPrefix = "/dev/video";
    if (!entry.starts_with(kPrefix)) continue;
    auto space = entry.find(' ');
    // For "* /dev/video0 [USB Cam]" the star is gone by now; the prefix is 10 characters long and
    // the space is at 11, so the index is "0" and the name below becomes "USB Cam".
    std::string_view index = entry.substr(kPrefix.size(), space == std::string_view::npos ? std::string_view::npos
                                                                                          : space - kPrefix.size());
    // An entry needs a space after its digits; "/dev/video [x]" has an empty index, which
    // all_digits() rejects.
    if (!all_digits(index) || space == std::string_view::npos) continue;
    std::string_view rest = trim(entry.substr(space));
    // The size check comes first because front() and back() need a non-empty view.
    if (rest.size() < 2 || rest.front() != '[' || rest.back() != ']') continue;
    std::string_view name = trim(rest.substr(1, rest.size() - 2));
    if (name.empty()) continue;
    devices.push_back(VideoDevice{std::string(index), std::string(name)});
  }
  return devices;
}

std::vector<VideoDevice> list_capture_devices(const CaptureEnvironment& environment) {
  std::vector<std::string> argv;
  try {
    argv.push_back(fw::resolve_sidecar("ffmpeg", environment.sidecar_dir).string());
  } catch (const fw::Error& e) {
    throw fw::Error(std::string("ffmpeg sidecar not available: ") + e.what());
  }
  auto args = ffmpeg_listing_args();
  argv.insert(argv.end(), args.begin(), args.end());
  fw::CompletedRun run;
  try {
    run = fw::run_to_completion(argv);
  } catch (const fw::Error& e) {
    throw fw::Error(std::string("Failed to run ffmpeg: ") + e.what());
  }
  // The exit status is ignored: with no device the listing simply has no entries.
  return parse_v4l2_sources(fw::utf8_lossy(run.stdout_bytes));
}

std::string resolve_capture_device(const std::string& name, const CaptureEnvironment& environment) {
  for (const auto& device : list_capture_devices(environment)) {
    if (device.name == name) return device.index;
  }
  throw fw::Error("Capture device \"" + name + "\" is no longer available -- re-scan devices in the Video tab.");
}

}  // namespace velmora
