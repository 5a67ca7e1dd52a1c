#pragma once
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "command_kit/command.hpp"
#include "framework/core/app.hpp"

namespace velmora {

/// What one native feature brings to the program: its commands, what it installs in the
/// application before it runs (its state objects) and what it does when the application exits.
/// The program's start-up reads one list of these and nothing else of a feature.
struct FeatureModule {
  std::string_view name;
  std::vector<Command> commands;
  std::function<void(fw::AppBuilder&)> install = nullptr;  // none: the feature has no state
  std::function<void(fw::App&)> on_exit = nullptr;           // none: nothing to end at exit
};

/// `install` for a feature whose state is one default-made object of type `State`.
template <class State>
void manage_new(fw::AppBuilder& builder) {
  builder.manage(std::make_shared<State>());
}

}  // namespace velmora
