#pragma once
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "command_kit/command.hpp"

namespace velmora {

/// The commands a running program answers, managed as a state object and read by the
/// dispatcher: the features' command lists put together.
class CommandTable {
 public:
  /// Throws Error when two commands share a name.
  explicit CommandTable(std::vector<Command> commands);

  /// The command of exactly this name (byte for byte), or null. One length test and at most a
  /// few whole-name comparisons: names are grouped by length.
  const Command* find(std::string_view name) const;
  /// The commands in the order they were given.
  std::span<const Command> all() const { return commands_; }

 private:
  std::vector<Command> commands_;
  std::vector<std::vector<const Command*>> by_length_;
};

/// Joins features' command lists in order.
std::vector<Command> join_commands(std::initializer_list<std::vector<Command>> lists);

}  // namespace velmora
