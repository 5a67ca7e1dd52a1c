#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "command_kit/command_fields.hpp"
#include "framework/core/app.hpp"
#include "lib/test_hooks.hpp"

namespace velmora {

namespace {
std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}
}  // namespace

void test_hook_in_build_context() {
  if (env("VELMORA3_TEST_CONTEXT_PANIC") == "1") throw std::runtime_error("test hook: the configuration builder threw");
}

void apply_test_context_hooks(fw::AppContext& context) {
  // Packages signed in a test run carry a key made for that run; the built key's secret is
  // never at hand there.
  const std::string key = env("VELMORA3_TEST_UPDATER_PUBKEY");
  if (!key.empty()) context.app_config.plugins["updater"]["pubkey"] = key;
}

void apply_test_backend_hooks(fw::BackendOptions& options) {
  options.test_hold_back_path = env("VELMORA3_TEST_HOLD_BACK");
  options.test_eval_script = env("VELMORA3_TEST_EVAL");
  options.test_opener_log = env("VELMORA3_TEST_OPENER_LOG");
  options.test_reusable_tokens = env("VELMORA3_TEST_REUSABLE_TOKENS") == "1";
}

bool handle_test_command(fw::App& app, const fw::InvocationPtr& call) {
  const std::string& name = call->command();
  if (name == "test_log") {
    const fw::Json* text = fw::ArgReader(call->args(), name).find("text");
    std::ofstream log(env("VELMORA3_TEST_LOG"), std::ios::app);
    if (text) log << (text->is_string() ? text->get<std::string>() : text->dump());
    log << "\n";
    call->resolve(nullptr);
    return true;
  }
  if (name == "test_channel_burst") {
    // {count, onEvent}: `count` messages {index} from a task thread, the end, then the reply.
    app.tasks().spawn([&app, call] {
      try {
        const fields::Source source{app, call, fw::ArgReader(call->args(), call->command())};
        const std::uint32_t count = fields::Count{"count"}.extract(source);
        auto channel = fields::Channel{"onEvent"}.extract(source);
        for (std::uint32_t index = 0; index < count; ++index) channel->send({{"index", index}});
        channel->close();
        call->resolve(nullptr);
      } catch (const std::exception& e) {
        call->reject(e.what());
      }
    });
    return true;
  }
  if (name == "test_task_ignoring_stop") {
    // A task that never looks at its stop token: the exit's bound passes under it.
    app.tasks().spawn(
        [call] {
          std::this_thread::sleep_for(std::chrono::seconds(8));
          call->resolve(nullptr);
        },
        name);
    return true;
  }
  if (name == "test_restart") {
    call->resolve(nullptr);
    app.restart();
    return true;
  }
  if (name == "test_exit") {
    app.exit(0);
    call->resolve(nullptr);
    return true;
  }
  return false;
}

}  // namespace velmora
