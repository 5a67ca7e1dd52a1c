#pragma once
#include <string>

namespace velmora {

/// The text of a failure to open `source` with `code` (an errno): the system's text, except that a
/// missing file whose parent folder is missing as well reads "(os error 3)".
std::string source_error_text(int code, const std::string& source);

/// Throws fw::Error when `path` holds a NUL character: the system would see a shorter path than the
/// one named. The text carries no "os error" marker, so the page never takes it for a missing file.
void refuse_nul_in_path(const std::string& path);

}  // namespace velmora
