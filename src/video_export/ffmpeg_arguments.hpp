#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

/// The encoders tried in order. The platform's own H.264 encoder elsewhere is Windows-only;
/// here libx264 takes its place, and mpeg4 is the fallback every ffmpeg build has.
inline constexpr std::string_view kEncoderCandidates[] = {"libx264", "mpeg4"};
inline constexpr std::string_view kFallbackEncoder = "mpeg4";

/// The trial encode of `candidate`: two black 320×180 frames into the null output. No program path.
std::vector<std::string> probe_arguments(std::string_view candidate);

/// The image-sequence input for `frames_dir`: "<dir>/frame_%05d.png", with every "%" of the
/// folder doubled so that a folder name cannot change the pattern.
std::string frame_input_pattern(const std::string& frames_dir);

/// The encode of `pattern` at `fps` into `output_path` with `encoder`. No program path.
std::vector<std::string> encode_arguments(std::string_view encoder, const std::string& pattern, std::uint32_t fps,
                                          const std::string& output_path);

}  // namespace velmora
