#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace velmora {

/// The installation's layout: `link` is a symbolic link ("current") to the folder that holds the
/// program, its ffmpeg and `resources/`; the program is started through the link.
inline constexpr const char* kInstallationLinkName = "current";
inline constexpr const char* kProgramFileName = "velmora3";

/// Unpacks `archive` (a package of the whole installation folder) into a new sibling folder of
/// the one `link` points to, then points `link` at it in one rename. Entries with absolute paths,
/// ".." or links that lead outside the folder are refused. Any failure before the switch removes
/// the new folder and leaves the installation as it was; it throws Error("Installing the update
/// failed: <cause>"). Returns the program's path through the link.
std::filesystem::path install_update_package(std::span<const std::uint8_t> archive,
                                             const std::filesystem::path& link, const std::string& version);

/// The running program's installation link: "current" beside its real folder, when that is a
/// link to it. Throws Error when the program was not started from such an installation.
std::filesystem::path running_installation_link();

}  // namespace velmora
