#pragma once
#include <chrono>
#include <string>

namespace velmora {

/// How long a staged file must have gone unchanged before it is moved.
inline constexpr std::chrono::seconds kStagedFileStillFor{2};

/// Moves a finished recording to its final place, creating the folders on the way and replacing
/// a file already there; across file systems it copies and then deletes the staged file. Waits
/// first for an encoder still closing `staging_path`, then, within the same bound, until the file
/// has gone unchanged for kStagedFileStillFor. Throws fw::Error with the system's text
/// (folders, deletion) or "Failed to move the recording to its final location: <cause>" (copy).
void finalize_recording(const std::string& staging_path, const std::string& final_path);

/// Deletes `staging_path` when it is a regular file; anything else is left alone. Waits first for
/// an encoder still closing it. Throws fw::Error with the system's text when the deletion fails.
void discard_staged_recording(const std::string& staging_path);

}  // namespace velmora
