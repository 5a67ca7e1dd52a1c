#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bundle/bundle_commands.hpp"
#include "command_kit/command_table.hpp"
#include "framework/core/app.hpp"
#include "gebco/gebco_commands.hpp"
#include "lib/commands/greet.hpp"
#include "udp/udp_commands.hpp"
#include "udp/udp_receiver_state.hpp"
#include "updates/update_commands.hpp"
#include "updates/update_state.hpp"
#include "video/commands/video_commands.hpp"
#include "video/process/video_process_state.hpp"
#include "video_export/video_export_commands.hpp"

namespace test {

/// What the main window received during one run, in sequence order.
struct Received {
  std::vector<fw::Json> items;
  std::string raw;  // the batches as delivered, for checks on the exact text

  /// The reply to call `id`, or null when none came.
  const fw::Json* reply(std::uint64_t id) const;
  std::size_t reply_count() const;
};

/// The state objects a run manages, so bodies can check what was injected.
struct States {
  std::shared_ptr<velmora::UdpReceiverState> udp = std::make_shared<velmora::UdpReceiverState>();
  std::shared_ptr<velmora::VideoProcessState> video = std::make_shared<velmora::VideoProcessState>();
  std::shared_ptr<velmora::UpdateState> updates = std::make_shared<velmora::UpdateState>();
};

/// Commands made from the program's own declarations with bodies a test gives.
struct TestCommands {
  std::vector<velmora::Command> list;

  template <class Declaration>
  TestCommands& add(const Declaration& declaration, typename Declaration::Body body) {
    list.push_back(declaration.with(std::move(body)));
    return *this;
  }
  std::shared_ptr<velmora::CommandTable> table() const { return std::make_shared<velmora::CommandTable>(list); }
};

/// One page message `{"id","cmd","args"}`; `args_json` is put in as written.
std::string page_message(std::uint64_t id, const std::string& command, const std::string& args_json);

struct RunOptions {
  /// Loop thread, once the main window's page is connected: sends the calls.
  std::function<void(fw::App&, const std::shared_ptr<fw::Window>& main)> send;
  /// Loop thread, polled: true ends the run. Runs end after 20 s regardless.
  std::function<bool(const Received&)> done;
};

/// Builds an application with a screenless backend, `states`, `commands` and the dispatcher, runs
/// it until `done`, and returns what the main window received.
Received run_app(const States& states, std::shared_ptr<velmora::CommandTable> commands, RunOptions options);

}  // namespace test
