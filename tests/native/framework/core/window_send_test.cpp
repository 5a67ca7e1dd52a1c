#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "framework/core/app.hpp"
#include "support/recording_backend.hpp"

namespace {

fw::AppContext context_with_main_window() {
  fw::AppContext context;
  context.app_config.identifier = "com.example.test";
  context.app_config.windows.push_back(fw::WindowConfig{});
  return context;
}

const std::string kBadName = "survey-\xff\xfe.db";
const std::string kRepairedName = "survey-\xef\xbf\xbd\xef\xbf\xbd.db";

// Replies and events with bytes that are not UTF-8, from the loop and from task threads: each
// arrives repaired and nothing after them is held back by a missing number.
TEST(WindowSend, TextThatIsNotUtf8ArrivesRepairedAndLeavesNoGap) {
  auto backend = std::make_unique<test::RecordingBackend>();
  auto* recording = backend.get();
  fw::AppBuilder builder;
  builder.invoke_handler([](fw::App& app, const fw::InvocationPtr& call) {
    if (call->command() == "on_loop") {
      call->resolve(kBadName);
      return true;
    }
    app.tasks().spawn([&app, call] {
      app.emit("from-task", kBadName);
      call->reject("cannot open " + kBadName);
    });
    return true;
  });
  builder.setup([](fw::App& app) {
    auto main = app.window("main");
    app.emit("from-loop", {{"path", kBadName}});
    app.handle_page_message(main, nullptr, R"({"id":1,"cmd":"on_loop","args":{}})");
    app.handle_page_message(main, nullptr, R"({"id":2,"cmd":"on_task","args":{}})");
  });
  auto app = builder.build(context_with_main_window(), std::move(backend));
  // Polled on the loop: once the four items are in, one more is sent and the run ends with it.
  bool later_sent = false;
  std::function<void()> poll = [&] {
    const std::size_t count = recording->transports.empty() ? 0 : recording->transport(0).items.size();
    if (!later_sent && count >= 4) {
      app->emit("later", 1);
      later_sent = true;
    }
    if (count >= 5) {
      app->exit(0);
      return;
    }
    app->loop().post(poll);
  };
  app->loop().post(poll);
  app->run(nullptr);

  auto items = recording->transport(0).items;
  ASSERT_EQ(items.size(), 5u);
  std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a["seq"] < b["seq"]; });
  for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i]["seq"], i);
  auto find = [&](auto match) { return *std::find_if(items.begin(), items.end(), match); };
  EXPECT_EQ(find([](const fw::Json& j) { return j.value("event", "") == "from-loop"; })["payload"]["path"],
            kRepairedName);
  EXPECT_EQ(find([](const fw::Json& j) { return j.value("event", "") == "from-task"; })["payload"], kRepairedName);
  EXPECT_EQ(find([](const fw::Json& j) { return j.value("id", 0) == 1; })["value"], kRepairedName);
  EXPECT_EQ(find([](const fw::Json& j) { return j.value("id", 0) == 2; })["error"], "cannot open " + kRepairedName);
  EXPECT_EQ(items.back()["event"], "later");
}

TEST(WindowSend, ACallbackThatThrowsOnTheLoopIsLoggedAndTheLoopGoesOn) {
  auto backend = std::make_unique<test::RecordingBackend>();
  auto* recording = backend.get();
  fw::AppBuilder builder;
  builder.setup([](fw::App& app) {
    app.loop().post([] { throw std::runtime_error("posted callback broke"); });
    app.loop().post([] { throw 7; });
    app.loop().post([&app] {
      app.emit("still-running", true);
      app.exit(0);
    });
  });
  auto app = builder.build(context_with_main_window(), std::move(backend));
  testing::internal::CaptureStderr();
  app->run(nullptr);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("A task on the event loop failed: posted callback broke"), std::string::npos) << log;
  ASSERT_EQ(recording->transport(0).items.size(), 1u);
  EXPECT_EQ(recording->transport(0).items[0]["event"], "still-running");
}

}  // namespace
