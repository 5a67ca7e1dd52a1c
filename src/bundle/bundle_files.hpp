#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// Plain file operations on the paths the page names. Every failure throws fw::Error whose text is
// the system's own ("<message> (os error N)") with nothing before it: the page reads the markers.
// A missing source whose parent folder is missing too reads "No such file or directory (os error 3)",
// as the page expects of a missing folder; a missing file keeps "(os error 2)". Destination-side
// failures keep their real errno, so a vanished destination is never taken for a missing source.

/// Creates every missing folder of the parent of `to`, then copies `from` over `to`, replacing it.
void copy_bundle_file(const std::string& from, const std::string& to);

/// The whole file.
std::vector<std::uint8_t> read_bundle_file(const std::string& path);

/// Creates every missing folder of the parent of `path`, then writes `bytes`, truncating the file.
void write_bundle_file(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace velmora
