#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/core/app.hpp"
#include "framework/core/backend.hpp"
#include "framework/serve/recorded_window_controls.hpp"

namespace test {

/// The rows a table reply stands for, rebuilt as the page's bridge does: one object per row,
/// keyed by its pair's column names.
inline fw::Json rows_of_table(const fw::Json& table) {
  fw::Json rows = fw::Json::array();
  for (std::size_t pair = 0; pair + 1 < table.size(); pair += 2) {
    const fw::Json& columns = table[pair];
    for (const auto& values : table[pair + 1]) {
      fw::Json row = fw::Json::object();
      for (std::size_t i = 0; i < columns.size(); ++i) row[columns[i].get<std::string>()] = values[i];
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

/// What a page's call came back with.
/// A batch's results as the page's bridge rebuilds them: `{rows}` or `{error}` each.
inline fw::Json results_of_tables(const fw::Json& items) {
  fw::Json results = fw::Json::array();
  for (const auto& item : items)
    results.push_back(item.contains("error") ? fw::Json{{"error", item["error"]}}
                                             : fw::Json{{"rows", rows_of_table(item["table"])}});
  return results;
}

struct CallReply {
  bool ok = false;
  fw::Json value;     // when ok
  std::string error;  // when not
};

/// A dialog the backend was asked to show; `done` answers it (on the loop thread).
struct ShownDialog {
  std::string window;
  fw::DialogRequest request;
  std::function<void(fw::Json)> done;
};

/// A running application with the given plug-ins and two windows, "main" (1440×900) and "video",
/// each with the loopback server's recorded window controls. Its loop runs on a thread of its own;
/// calls go in as the pages' messages, and replies and events are kept per window. The backend
/// keeps the dialogs it is asked to show until the test answers them.
/// Build it after the test's TempHome, since the application reads its folders at start.
class PluginCallHost {
 public:
  explicit PluginCallHost(std::vector<std::unique_ptr<fw::Plugin>> plugins) {
    fw::AppContext context;
    context.app_config.identifier = "com.velmora3.app";
    fw::WindowConfig main;
    main.width = 1440;
    main.height = 900;
    context.app_config.windows.push_back(main);
    fw::WindowConfig video;
    video.label = "video";
    context.app_config.windows.push_back(video);
    fw::AppBuilder builder;
    for (auto& plugin : plugins) builder.plugin(std::move(plugin));
    app_ = builder.build(std::move(context), std::make_unique<Backend>(*this));
    auto accepted = ready_.get_future();
    loop_ = std::thread([this] { app_->run(nullptr); });
    if (accepted.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
      ADD_FAILURE() << "the application never became ready";
  }

  ~PluginCallHost() {
    app_->exit(0);
    loop_.join();
  }

  PluginCallHost(const PluginCallHost&) = delete;
  PluginCallHost& operator=(const PluginCallHost&) = delete;

  fw::App& app() { return *app_; }

  /// Runs `fn` on the loop thread and waits for it.
  template <class F>
  auto on_loop(F fn) -> decltype(fn()) {
    std::packaged_task<decltype(fn())()> task(std::move(fn));
    auto result = task.get_future();
    app_->loop().post([&task] { task(); });
    return result.get();
  }

  /// Sends `cmd` with `args` from the window `label` without waiting; the id to wait for. A call
  /// from a window that has closed is dropped, as its page would be gone.
  std::uint64_t send(const std::string& cmd, const fw::Json& args, const std::string& label = "main") {
    std::uint64_t id;
    {
      std::scoped_lock lock(mutex_);
      id = next_id_++;
    }
    fw::Json message{{"id", id}, {"cmd", cmd}, {"args", args}};
    app_->loop().post([this, label, text = message.dump()] {
      if (auto window = app_->window(label)) app_->handle_page_message(window, transport(label), text);
    });
    return id;
  }

  /// Whether the answer to `id` has arrived (and not been taken by wait()).
  bool answered(std::uint64_t id) {
    std::scoped_lock lock(mutex_);
    return replies_.count(id) > 0;
  }

  /// The answer to `id`, waiting for it; it is taken, so a second wait for `id` fails.
  CallReply wait(std::uint64_t id) {
    std::unique_lock lock(mutex_);
    // Generous: the cap tests build replies of hundreds of megabytes, which a loaded machine takes
    // well over 20 s to serialise; a call that never answers still fails.
    if (!arrived_.wait_for(lock, std::chrono::seconds(90), [&] { return replies_.count(id) > 0; })) {
      ADD_FAILURE() << "call " << id << " got no reply";
      return {};
    }
    fw::Json item = std::move(replies_[id]);
    replies_.erase(id);
    CallReply reply;
    reply.ok = item.value("ok", false);
    if (reply.ok)
      reply.value = item.contains("table")    ? rows_of_table(item["table"])
                    : item.contains("tables") ? results_of_tables(item["tables"])
                    : item.contains("bytes")  ? bytes_of(item["bytes"])
                                              : item["value"];
    else
      reply.error = item.value("error", "");
    return reply;
  }

  /// A byte reply as the page's bridge reads it: a kept one fetched from the window it was kept for
  /// (null when it is not there), bytes as the array of their numbers, text as a string without
  /// its first BOM.
  fw::Json bytes_of(const fw::Json& reply) {
    if (!reply.is_object()) return reply;
    std::optional<std::vector<std::uint8_t>> bytes;
    for (const auto& label : {"main", "video"})
      if (auto window = app_->window(label); window && !bytes)
        bytes = window->take_byte_reply(reply.value("fetch", ""));
    if (!bytes) return nullptr;
    if (!reply.value("text", false)) return fw::Json(*bytes);
    std::string text(bytes->begin(), bytes->end());
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return text;
  }

  /// Sends `cmd` with `args` from the window `label` and waits for the answer.
  CallReply call(const std::string& cmd, const fw::Json& args = fw::Json::object(), const std::string& label = "main") {
    return wait(send(cmd, args, label));
  }

  /// A call expected to succeed: its value.
  fw::Json value(const std::string& cmd, const fw::Json& args = fw::Json::object(), const std::string& label = "main") {
    CallReply reply = call(cmd, args, label);
    EXPECT_TRUE(reply.ok) << cmd << " failed: " << reply.error;
    return reply.value;
  }

  /// A call expected to fail: its error text.
  std::string error(const std::string& cmd, const fw::Json& args = fw::Json::object(),
                    const std::string& label = "main") {
    CallReply reply = call(cmd, args, label);
    EXPECT_FALSE(reply.ok) << cmd << " succeeded with " << reply.value.dump();
    return reply.error;
  }

  /// The payloads of `event` that window `label` got so far.
  std::vector<fw::Json> events(const std::string& label, const std::string& event) {
    std::scoped_lock lock(mutex_);
    std::vector<fw::Json> found;
    for (const auto& [window, item] : events_)
      if (window == label && item.value("event", "") == event) found.push_back(item["payload"]);
    return found;
  }

  /// Waits until window `label` got `count` of `event`.
  bool wait_for_events(const std::string& label, const std::string& event, std::size_t count) {
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         std::chrono::steady_clock::now() < until;) {
      if (events(label, event).size() >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  /// The dialogs shown so far, waiting until there are at least `count`.
  std::vector<ShownDialog*> dialogs(std::size_t count = 0) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, std::chrono::seconds(10), [&] { return dialogs_.size() >= count; });
    std::vector<ShownDialog*> list;
    for (auto& dialog : dialogs_) list.push_back(dialog.get());
    return list;
  }

  /// Answers a shown dialog the way the user would, on the loop thread.
  void answer(ShownDialog* dialog, fw::Json value) {
    on_loop([&] { dialog->done(std::move(value)); });
  }

  /// The window's page reloads: a new document says hello again.
  void reload(const std::string& label) {
    on_loop([&] {
      auto window = app_->window(label);
      window->disconnect(transport(label));
      app_->handle_page_message(window, transport(label), R"({"hello":1})");
    });
  }

  /// The window's page goes away and no new one connects.
  void leave(const std::string& label) {
    on_loop([&] { app_->window(label)->disconnect(transport(label)); });
  }

  const fw::RecordedWindowState& state(const std::string& label) { return controls_.at(label)->state(); }
  bool window_open(const std::string& label) {
    return on_loop([&] { return app_->window(label) != nullptr; });
  }

 private:
  class Transport : public fw::Transport {
   public:
    Transport(PluginCallHost& host, std::string label) : host_(host), label_(std::move(label)) {}
    void deliver(const std::string& batch) override {
      std::scoped_lock lock(host_.mutex_);
      for (auto& item : fw::Json::parse(batch)) {
        if (item.contains("event"))
          host_.events_.emplace_back(label_, std::move(item));
        else if (item.contains("id")) {
          const auto id = item["id"].get<std::uint64_t>();  // before the item is moved away
          host_.replies_[id] = std::move(item);
        }
      }
      host_.arrived_.notify_all();
    }

   private:
    PluginCallHost& host_;
    std::string label_;
  };

  class Backend : public fw::Backend {
   public:
    explicit Backend(PluginCallHost& host) : host_(host) {}
    std::string name() const override { return "plugin-call-host"; }
    void initialize(fw::App&) override {}
    void open_window(fw::App& app, const std::shared_ptr<fw::Window>& window) override {
      const std::string label = window->label();
      host_.transports_[label] = std::make_unique<Transport>(host_, label);
      auto close = [&app, label] { app.loop().post([&app, label] { app.close_window(label); }); };
      auto resized = [&app, label](int width, int height) {
        app.emit_to(label, std::string(fw::kResizedEvent), {{"width", width}, {"height", height}});
      };
      auto& controls = host_.controls_[label];
      controls = std::make_unique<fw::RecordedWindowControls>(window->config(), close, resized);
      window->set_controls(controls.get());
      app.handle_page_message(window, host_.transport(label), R"({"hello":1})");
    }
    void accept(fw::App&) override { host_.ready_.set_value(); }
    void close_window(fw::App&, const std::shared_ptr<fw::Window>& window) override {
      window->set_controls(nullptr);
      window->disconnect(host_.transport(window->label()));
    }
    void shutdown(fw::App&) override {}
    void show_dialog(fw::App&, const std::shared_ptr<fw::Window>& window, fw::DialogRequest request,
                     std::function<void(fw::Json)> done) override {
      std::scoped_lock lock(host_.mutex_);
      host_.dialogs_.push_back(
          std::make_unique<ShownDialog>(ShownDialog{window->label(), std::move(request), std::move(done)}));
      host_.arrived_.notify_all();
    }

   private:
    PluginCallHost& host_;
  };

  fw::Transport* transport(const std::string& label) { return transports_.at(label).get(); }

  std::unique_ptr<fw::App> app_;
  std::thread loop_;
  std::promise<void> ready_;
  // Filled on the loop thread before ready_; controls are read from the test thread afterwards,
  // between calls, when the loop is not writing them.
  std::map<std::string, std::unique_ptr<Transport>> transports_;
  std::map<std::string, std::unique_ptr<fw::RecordedWindowControls>> controls_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::map<std::uint64_t, fw::Json> replies_;
  std::vector<std::pair<std::string, fw::Json>> events_;
  std::vector<std::unique_ptr<ShownDialog>> dialogs_;
  std::uint64_t next_id_ = 1;
};

}  // namespace test
