#include "dispatcher_harness.hpp"

#include <glib.h>

#include <chrono>

#include "lib/dispatcher.hpp"
#include "support/recording_backend.hpp"

namespace test {

namespace {

class RawTransport : public fw::Transport {
 public:
  explicit RawTransport(Received& received) : received_(received) {}
  void deliver(const std::string& batch) override {
    received_.raw += batch;
    for (auto& item : fw::Json::parse(batch)) received_.items.push_back(std::move(item));
  }

 private:
  Received& received_;
};

struct Poll {
  fw::App* app;
  Received* received;
  std::function<bool(const Received&)> done;
  std::chrono::steady_clock::time_point deadline;
};

gboolean poll_once(gpointer data) {
  auto* poll = static_cast<Poll*>(data);
  if (poll->done(*poll->received) || std::chrono::steady_clock::now() > poll->deadline) {
    poll->app->exit(0);
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

const fw::Json* Received::reply(std::uint64_t id) const {
  for (const auto& item : items)
    if (item.contains("id") && item["id"] == id) return &item;
  return nullptr;
}

std::size_t Received::reply_count() const {
  std::size_t count = 0;
  for (const auto& item : items) count += item.contains("id");
  return count;
}

std::string page_message(std::uint64_t id, const std::string& command, const std::string& args_json) {
  return "{\"id\":" + std::to_string(id) + ",\"cmd\":" + fw::Json(command).dump() + ",\"args\":" + args_json + "}";
}

Received run_app(const States& states, std::shared_ptr<velmora::CommandTable> commands, RunOptions options) {
  Received received;
  RawTransport transport(received);
  fw::AppContext context;
  context.app_config.identifier = "com.example.dispatcher";
  context.app_config.windows.push_back(fw::WindowConfig{});

  fw::AppBuilder builder;
  builder.manage(states.udp).manage(states.video).manage(states.updates);
  if (commands) builder.manage(std::move(commands));
  builder.invoke_handler(&velmora::app_invoke_handler);
  Poll poll{nullptr, &received, options.done, std::chrono::steady_clock::now() + std::chrono::seconds(20)};
  builder.setup([&](fw::App& app) {
    auto main = app.window("main");
    app.handle_page_message(main, &transport, R"({"hello":1})");
    poll.app = &app;
    options.send(app, main);
    g_timeout_add(2, &poll_once, &poll);
  });
  auto app = builder.build(std::move(context), std::make_unique<RecordingBackend>());
  app->run(nullptr);
  return received;
}

}  // namespace test
