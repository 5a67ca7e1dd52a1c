#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

/// Throws fw::Error for a path with a NUL character.
void refuse_nul_in_export_path(const std::string& path);

/// Writes `bytes` to `path`, creating or truncating the file; its folder must exist and is never
/// created. Throws fw::Error with the system's text unchanged ("<message> (os error N)"). A failed
/// write leaves the file as the system left it.
void write_export_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace velmora
