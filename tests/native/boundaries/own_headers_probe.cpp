// Everything a feature may include: its own headers, the framework core's, the command helpers'.
#include "command_kit/command_declaration.hpp"
#include "framework/core/util/json.hpp"
#include "udp/udp_commands.hpp"
