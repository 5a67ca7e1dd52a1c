#pragma once
#include <any>
#include <functional>
#include <span>
#include <string_view>
#include <typeindex>

#include "framework/core/invocation.hpp"
#include "lib/commands/reply.hpp"

namespace fw {
class App;
}

namespace velmora {

/// Quick commands run inline on the event-loop thread; tasks on the task runner.
enum class CommandMode { Quick, Task };

/// One of the program's own commands.
struct CommandEntry {
  std::string_view name;
  CommandMode mode;
  std::type_index args_type;  // the parsed arguments its body takes
  /// Extracts the arguments from `call` in table order, throwing ArgumentError at the first
  /// refusal, and runs `body` (the CommandBody of `args_type`) with them. The arguments, a channel
  /// among them, are released before this returns.
  std::function<Reply(fw::App& app, const fw::InvocationPtr& call, const std::any& body)> run;
};

/// The 24 commands, in the order of the command table.
std::span<const CommandEntry> command_table();

/// The command of exactly this name (byte for byte), or null.
const CommandEntry* find_command(std::string_view name);

}  // namespace velmora
