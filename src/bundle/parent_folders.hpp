#pragma once
#include <string>

namespace velmora {

/// Creates every missing folder of the parent of `path` (nothing for a bare file name).
/// Throws fw::Error with the system's text of the first mkdir that failed.
void create_parent_folders(const std::string& path);

}  // namespace velmora
