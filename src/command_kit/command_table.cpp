/*
 * Builds the lookup from command name to command, and joins the lists it is built from. The index
 * points into the table's own vector, so that vector must not grow or be reordered once the
 * constructor has filled the index.
 */
#include "command_kit/command_table.hpp"

#include <string>

#include "framework/core/util/error.hpp"

namespace velmora {

CommandTable::CommandTable(std::vector<Command> commands) : commands_(std::move(commands)) {
  for (const Command& command : commands_) {
    // "bundle_copy_file" has 16 characters, so 17 groups are needed. Resizing may move the groups,
    // hence it precedes taking the reference.
    if (by_length_.size() <= command.name.size()) by_length_.resize(command.name.size() + 1);
    auto& group = by_length_[command.name.size()];
    for (const Command* other : group)
      if (other->name == command.name)
        throw fw::Error("Registering the command " + std::string(command.name) + " failed: it is declared twice");
    group.push_back(&command);
  }
}

const Command* CommandTable::find(std::string_view name) const {
  if (name.size() >= by_length_.size()) return nullptr;
  for (const Command* command : by_length_[name.size()])
    if (command->name == name) return command;
  return nullptr;
}

std::vector<Command> join_commands(std::initializer_list<std::vector<Command>> lists) {
  std::vector<Command> joined;
  for (const auto& list : lists) joined.insert(joined.end(), list.begin(), list.end());
  return joined;
}

}  // namespace velmora
