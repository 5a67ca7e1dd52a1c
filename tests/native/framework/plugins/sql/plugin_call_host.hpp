#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/app.hpp"
#include "framework/core/backend.hpp"

namespace test {

/// What a page's call came back with.
struct CallReply {
  bool ok = false;
  fw::Json value;     // when ok
  std::string error;  // when not
};

/// A running application with the given plug-ins, its loop on a thread of its own, reached the
/// way a page reaches it: a call goes in as the page's message and the test waits for its reply.
/// Build it after the test's TempHome, since the application reads its folders at start.
class PluginCallHost {
 public:
  explicit PluginCallHost(std::vector<std::unique_ptr<fw::Plugin>> plugins) {
    fw::AppContext context;
    context.app_config.identifier = "com.velmora3.app";
    context.app_config.windows.push_back(fw::WindowConfig{});
    fw::WindowConfig video;
    video.label = "video";
    context.app_config.windows.push_back(video);
    fw::AppBuilder builder;
    for (auto& plugin : plugins) builder.plugin(std::move(plugin));
    auto backend = std::make_unique<Backend>(*this);
    app_ = builder.build(std::move(context), std::move(backend));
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

  /// Sends `cmd` with `args` from the window `label` without waiting; the id to wait for.
  std::uint64_t send(const std::string& cmd, const fw::Json& args, const std::string& label = "main") {
    std::uint64_t id;
    {
      std::scoped_lock lock(mutex_);
      id = next_id_++;
    }
    fw::Json message{{"id", id}, {"cmd", cmd}, {"args", args}};
    app_->loop().post([this, label, text = message.dump()] {
      app_->handle_page_message(app_->window(label), transports_.at(label).get(), text);
    });
    return id;
  }

  /// Whether the answer to `id` has arrived (and not been taken by wait()).
  bool answered(std::uint64_t id) {
    std::scoped_lock lock(mutex_);
    return replies_.count(id) > 0;
  }

  /// The answer to `id`, waiting for it.
  CallReply wait(std::uint64_t id) {
    std::unique_lock lock(mutex_);
    bool arrived = arrived_.wait_for(lock, std::chrono::seconds(20), [&] { return replies_.count(id) > 0; });
    if (!arrived) {
      ADD_FAILURE() << "call " << id << " got no reply";
      return {};
    }
    fw::Json item = std::move(replies_[id]);
    replies_.erase(id);
    CallReply reply;
    reply.ok = item.value("ok", false);
    if (reply.ok) reply.value = item["value"];
    else reply.error = item.value("error", "");
    return reply;
  }

  /// Sends `cmd` with `args` from the window `label` and waits for the answer.
  CallReply call(const std::string& cmd, const fw::Json& args, const std::string& label = "main") {
    return wait(send(cmd, args, label));
  }

  /// A call expected to succeed: its value.
  fw::Json value(const std::string& cmd, const fw::Json& args, const std::string& label = "main") {
    CallReply reply = call(cmd, args, label);
    EXPECT_TRUE(reply.ok) << cmd << " failed: " << reply.error;
    return reply.value;
  }

  /// A call expected to fail: its error text.
  std::string error(const std::string& cmd, const fw::Json& args, const std::string& label = "main") {
    CallReply reply = call(cmd, args, label);
    EXPECT_FALSE(reply.ok) << cmd << " succeeded with " << reply.value.dump();
    return reply.error;
  }

 private:
  class Transport : public fw::Transport {
   public:
    explicit Transport(PluginCallHost& host) : host_(host) {}
    void deliver(const std::string& batch) override {
      std::scoped_lock lock(host_.mutex_);
      for (auto& item : fw::Json::parse(batch)) {
        if (!item.contains("id")) continue;
        auto id = item["id"].get<std::uint64_t>();
        host_.replies_[id] = std::move(item);
      }
      host_.arrived_.notify_all();
    }

   private:
    PluginCallHost& host_;
  };

  class Backend : public fw::Backend {
   public:
    explicit Backend(PluginCallHost& host) : host_(host) {}
    std::string name() const override { return "plugin-call-host"; }
    void initialize(fw::App&) override {}
    void open_window(fw::App& app, const std::shared_ptr<fw::Window>& window) override {
      auto& transport = host_.transports_[window->label()];
      transport = std::make_unique<Transport>(host_);
      app.handle_page_message(window, transport.get(), R"({"hello":1})");
    }
    void accept(fw::App&) override { host_.ready_.set_value(); }
    void close_window(fw::App&, const std::shared_ptr<fw::Window>&) override {}
    void shutdown(fw::App&) override {}

   private:
    PluginCallHost& host_;
  };

  std::unique_ptr<fw::App> app_;
  std::thread loop_;
  std::promise<void> ready_;
  // Written on the loop thread before ready_, read by calls afterwards.
  std::map<std::string, std::unique_ptr<Transport>> transports_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::map<std::uint64_t, fw::Json> replies_;
  std::uint64_t next_id_ = 1;
};

}  // namespace test
