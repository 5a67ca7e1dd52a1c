#pragma once
#include "lib/permissions/command_grant.hpp"

namespace velmora {

/// The id of the process scope that lets the main window run the encoder sidecar.
inline constexpr std::uint32_t kSidecarCommandScope = 1;

inline constexpr const char* kVideoWindowLabel = "video";
/// What the video window may tell the other windows: that its page is up, with no payload.
inline constexpr const char* kVideoWindowReadyEvent = "video-window-ready";

/// Where the video window may read: a recorded dive's folder and nothing else.
fw::Json video_window_read_entries();

/// The program's grants for the "main" and "video" windows and its scopes, already resolved.
ResolvedTables resolved_tables();

}  // namespace velmora
