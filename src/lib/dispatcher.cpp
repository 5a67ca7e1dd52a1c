#include "lib/dispatcher.hpp"

#include <memory>
#include <mutex>
#include <vector>

#include "command_kit/command_table.hpp"
#include "command_kit/main_window_only.hpp"
#include "framework/core/app.hpp"
#include "framework/core/bridge/json_text.hpp"
#include "lib/test_hooks.hpp"

namespace velmora {

namespace {

// Calls that never settle stay referenced until the process ends, so nothing answers for them.
// Never destroyed: not even the exit handlers may answer them.
void keep_unanswered(const fw::InvocationPtr& call) {
  static auto* mutex = new std::mutex;
  static auto* calls = new std::vector<fw::InvocationPtr>;
  std::scoped_lock lock(*mutex);
  calls->push_back(call);
}

void answer(const fw::InvocationPtr& call, const Reply& reply) {
  switch (reply.kind()) {
    case Reply::Kind::Value:
      call->resolve_raw(fw::json_text(reply.value()));
      return;
    case Reply::Kind::Bytes:
      call->resolve_bytes(reply.byte_data());
      return;
    case Reply::Kind::None:
      keep_unanswered(call);
      return;
  }
}

// A body's error text reaches the page unchanged; the dispatcher adds nothing and logs nothing.
void run_and_answer(fw::App& app, const Command& command, const fw::InvocationPtr& call) {
  try {
    answer(call, command.run(app, call));
  } catch (const std::exception& e) {
    call->reject(e.what());
  } catch (...) {
    call->reject("Command " + call->command() + " failed");
  }
}

}  // namespace

bool app_invoke_handler(fw::App& app, const fw::InvocationPtr& call) {
  auto table = app.states().try_get<CommandTable>();
  const Command* command = table ? table->find(call->command()) : nullptr;
  if (!command) return handle_test_command(app, call);
  // The program's own commands serve the main window; the video window only plays a recording.
  if (auto refusal = main_window_only(app, call)) {
    call->reject(*refusal);
    return true;
  }
  if (command->admit) {
    if (auto refusal = command->admit(app, call)) {
      call->reject(*refusal);
      return true;
    }
  }
  if (command->mode == CommandMode::Quick) {
    run_and_answer(app, *command, call);
  } else {
    // The task keeps the table alive while it runs.
    const auto kind = command->mode == CommandMode::Outside ? fw::TaskKind::Outside : fw::TaskKind::Local;
    app.tasks().spawn([&app, command, table, call] { run_and_answer(app, *command, call); }, kind,
                      std::string(command->name));
  }
  return true;
}

}  // namespace velmora
