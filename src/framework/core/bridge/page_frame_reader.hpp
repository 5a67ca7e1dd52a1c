#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "framework/core/util/json.hpp"

namespace fw {

/// Where the bridge posts such a frame, on the page's own origin, under either backend.
inline constexpr std::string_view kPageFramePath = "/__velmora/ipc-frame";

/// Parses a call the bridge sent as one binary frame, so large byte arguments skip the JSON
/// number form. Layout: a 32-bit little-endian length H, H bytes of the call's JSON text, then
/// the byte arguments one after another. The text carries "bytesMark" (a random text chosen
/// per call) and "bytesLengths" (the lengths of the byte arguments in order); each string in
/// "args" equal to the mark followed by an index becomes a byte node holding that argument.
/// Throws Error "Reading the page frame failed: <cause>" for a frame that breaks this layout.
Json read_page_frame(std::span<const std::uint8_t> frame);
/// The same, taking the frame over: its last byte argument keeps the frame's buffer (no copy).
Json read_page_frame(std::vector<std::uint8_t>&& frame);

}  // namespace fw
