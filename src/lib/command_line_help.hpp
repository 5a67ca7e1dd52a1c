#pragma once
#include <optional>
#include <string>
#include <vector>

namespace velmora {

/// The text `--help` or `--version` asks for (the first of them on the command line), or nothing
/// when the program is to start.
std::optional<std::string> command_line_help(const std::vector<std::string>& argv);

}  // namespace velmora
