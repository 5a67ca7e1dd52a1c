#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "command_kit/reply.hpp"
#include "framework/core/bridge/invocation.hpp"

namespace fw {
class App;
}

namespace velmora {

/// Quick commands run inline on the event-loop thread; tasks on the task runner; outside tasks
/// (which wait on a service beyond the machine) there too, within their own share of it.
enum class CommandMode { Quick, Task, Outside };

/// A rule a call must pass before anything of the command runs (a command only the main window
/// may call): the refusal text, or nothing to let the call through. Checked on the loop thread.
using Admission = std::optional<std::string> (*)(fw::App& app, const fw::InvocationPtr& call);

/// One of the program's own commands, as a feature declares it.
struct Command {
  std::string_view name;
  CommandMode mode = CommandMode::Quick;
  Admission admit = nullptr;
  /// Reads the arguments from `call` in declared order, refusing at the first that fails, and
  /// runs the body with them. The arguments, a channel among them, are released before it returns.
  std::function<Reply(fw::App& app, const fw::InvocationPtr& call)> run;
  /// The declaration this command was made from; it vouches for the type of `body`.
  const void* declaration = nullptr;
  std::shared_ptr<const void> body;
};

}  // namespace velmora
