#pragma once
#include <string>

namespace velmora {

/// Moves a finished recording to its final place, creating the folders on the way and replacing
/// a file already there; across file systems it copies and then deletes the staged file. Waits
/// first for an encoder still closing `staging_path`. Throws fw::Error with the system's text
/// (folders, deletion) or "Failed to move the recording to its final location: <cause>" (copy).
void finalize_recording(const std::string& staging_path, const std::string& final_path);

/// Deletes `staging_path` when it is a regular file; anything else is left alone. Waits first for
/// an encoder still closing it. Throws fw::Error with the system's text when the deletion fails.
void discard_staged_recording(const std::string& staging_path);

}  // namespace velmora
