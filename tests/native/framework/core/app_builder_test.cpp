/*
 * Drives the application builder and the running app against a recording backend, which logs the
 * lifecycle steps and keeps the items sent to a page. The first tests cover plug-in start, state
 * lookup and the order of run events; the later ones feed in page messages or emit events and read
 * what reached the transport. They mostly act from the setup hook, which runs once the main
 * window's page has loaded. App::exit ends the loop, and its code is what run returns. Replies,
 * events and channel items share one sequence per page, counted from 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "framework/core/app.hpp"
#include "framework/core/bridge/channel.hpp"
#include "framework/core/util/error.hpp"
#include "support/recording_backend.hpp"

namespace {

// Plug-ins hold this by reference, so the tests declare it before the builder and the app, and it
// outlives both.
struct Trace {
  std::vector<std::string> events;
};

class OrderPlugin : public fw::Plugin {
 public:
  OrderPlugin(std::string name, Trace& trace, bool fail = false) : name_(std::move(name)), trace_(trace), fail_(fail) {}
  std::string name() const override { return name_; }
  void initialize(fw::App&) override {
    // Recorded before the throw, so a plug-in that fails still appears in the trace.
    trace_.events.push_back("init " + name_);
    if (fail_) throw fw::Error("the " + name_ + " plug-in could not start");
  }
  // Returning false leaves the call unclaimed, and the dispatcher then answers that the command
  // was not found. Returning true claims it, and the reply is up to the plug-in.
  bool handle(fw::App&, const std::string& command, const fw::InvocationPtr& call) override {
    if (command != "ping") return false;
    call->resolve(name_);
    return true;
  }

 private:
  std::string name_;
  Trace& trace_;
  bool fail_;
};

// Empty on purpose: the two differ in type alone, and the type is the key under which a state is
// found.
struct StateA {};
struct StateB {};

// One window with the default settings is enough; the tests find it under the name "main".
fw::AppContext context_with_main_window() {
  fw::AppContext context;
  context.app_config.identifier = "com.example.test";
  context.app_config.windows.push_back(fw::WindowConfig{});
  return context;
}

TEST(AppBuilder, InitialisesPluginsInRegistrationOrderAndHoldsThem) {
  Trace trace;
  fw::AppBuilder builder;
  // The names are not in alphabetical order, so a builder that sorted them would be noticed.
  for (const char* name : {"opener", "sql", "fs", "dialog", "shell", "updater"})
    builder.plugin(std::make_unique<OrderPlugin>(name, trace));
  auto app = builder.build(context_with_main_window(), std::make_unique<test::RecordingBackend>());
  EXPECT_EQ(trace.events, (std::vector<std::string>{"init opener", "init sql", "init fs", "init dialog",
                                                    "init shell", "init updater"}));
  ASSERT_EQ(app->plugins().size(), 6u);
  EXPECT_EQ(app->plugins()[3]->name(), "dialog");
}

TEST(AppBuilder, FirstFailingPluginFailsTheBuildAndStopsInitialisation) {
  Trace trace;
  fw::AppBuilder builder;
  builder.plugin(std::make_unique<OrderPlugin>("opener", trace));
  builder.plugin(std::make_unique<OrderPlugin>("sql", trace, true));
  // Comes after the failing plug-in and must not be started, so "init fs" is absent from the trace
  // below.
  builder.plugin(std::make_unique<OrderPlugin>("fs", trace));
  try {
    builder.build(context_with_main_window(), std::make_unique<test::RecordingBackend>());
    ADD_FAILURE() << "built";
  } catch (const fw::Error& e) {
    // The builder puts its own words in front and keeps the plug-in's message as it was.
    EXPECT_STREQ(e.what(), "Building the application failed: the sql plug-in could not start");
  }
  EXPECT_EQ(trace.events, (std::vector<std::string>{"init opener", "init sql"}));
}

TEST(AppBuilder, StateTypesRegisterOnceAndAreFoundByType) {
  fw::AppBuilder builder;
  auto a = std::make_shared<StateA>();
  builder.manage(a).manage(std::make_shared<StateB>());
  // A different object of a type already held is refused at once, in manage and not later in
  // build.
  EXPECT_THROW(builder.manage(std::make_shared<StateA>()), fw::Error);
  auto app = builder.build(context_with_main_window(), std::make_unique<test::RecordingBackend>());
  // Comparing addresses shows that the app hands out the very object that was registered.
  EXPECT_EQ(&app->state<StateA>(), a.get());
  EXPECT_EQ(app->states().size(), 2u);
}

TEST(AppBuilder, ReadyCreatesWindowsThenSetupHookThenAccepts) {
  std::vector<std::string> order;
  auto backend = std::make_unique<test::RecordingBackend>();
  // The builder takes over the backend, so a plain pointer is kept for reading the log; it is
  // valid while the app lives.
  auto* recording = backend.get();
  fw::AppBuilder builder;
  builder.setup([&](fw::App& app) {
    order.push_back(app.window("main") ? "setup with main window" : "setup without window");
    // Leaving from inside the hook still goes through the normal path: exit is requested, then the
    // exit event comes, then run returns 7.
    app.exit(7);
  });
  auto app = builder.build(context_with_main_window(), std::move(backend));
  int code = app->run([&](fw::App&, fw::RunEvent event, const std::string& window) {
    if (event == fw::RunEvent::PageLoaded) order.push_back("page of " + window);
    else order.push_back(event == fw::RunEvent::Ready ? "ready" : event == fw::RunEvent::Exit ? "exit" : "exit requested");
  });
  EXPECT_EQ(code, 7);
  EXPECT_EQ(order, (std::vector<std::string>{"ready", "page of main", "setup with main window", "exit requested", "exit"}));
  EXPECT_EQ(recording->log,
            (std::vector<std::string>{"initialize", "open main", "accept", "close main", "shutdown"}));
}

TEST(AppBuilder, ExitEventComesBeforeTheBackendsCleanUp) {
  auto backend = std::make_unique<test::RecordingBackend>();
  auto* recording = backend.get();
  fw::AppBuilder builder;
  builder.setup([](fw::App& app) { app.exit(0); });
  auto app = builder.build(context_with_main_window(), std::move(backend));
  std::size_t log_size_at_exit = 0;
  app->run([&](fw::App&, fw::RunEvent event, const std::string&) {
    // The log size at this moment is the index of the next entry to be written. With "initialize",
    // "open main" and "accept" logged it is 3, and entry 3 must be "close main".
    if (event == fw::RunEvent::Exit) log_size_at_exit = recording->log.size();
  });
  EXPECT_EQ(recording->log.at(log_size_at_exit), "close main");
}

TEST(AppDispatch, RoutesPluginCallsAndRejectsUnknownNames) {
  Trace trace;
  auto backend = std::make_unique<test::RecordingBackend>();
  auto* recording = backend.get();
  fw::AppBuilder builder;
  builder.plugin(std::make_unique<OrderPlugin>("sql", trace));
  builder.invoke_handler([](fw::App&, const fw::InvocationPtr& call) {
    // The comparison is exact, so "greet " with a trailing blank is not claimed, and its error
    // text keeps the blank.
    if (call->command() != "greet") return false;
    call->resolve(call->args().value("name", ""));
    return true;
  });
  builder.setup([](fw::App& app) {
    auto main = app.window("main");
    // Id 2 has no "args" at all and still reaches the plug-in, which declines "pong". Id 3 names a
    // plug-in that does not exist and gets the same kind of answer. Id 6 passes a list where an
    // object is required.
    for (const char* text : {R"({"id":1,"cmd":"plugin:sql|ping","args":{}})",
                             R"({"id":2,"cmd":"plugin:sql|pong"})",
                             R"({"id":3,"cmd":"plugin:nope|ping"})",
                             R"({"id":4,"cmd":"greet","args":{"name":"crew"}})",
                             R"({"id":5,"cmd":"greet ","args":{}})",
                             R"({"id":6,"cmd":"greet","args":[1]})"})
      app.handle_page_message(main, nullptr, text);
    app.exit(0);
  });
  auto app = builder.build(context_with_main_window(), std::move(backend));
  app->run(nullptr);
  const auto& items = recording->transport(0).items;
  ASSERT_EQ(items.size(), 6u);
  const struct {
    bool ok;
    const char* text;
  } expected[] = {{true, "sql"},
                  {false, "Command plugin:sql|pong not found"},
                  {false, "Command plugin:nope|ping not found"},
                  {true, "crew"},
                  {false, "Command greet  not found"},
                  {false, "invalid args for command `greet`: the arguments must be an object"}};
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    // The sequence counts from 0 and the ids from 1, so item 0 answers id 1.
    EXPECT_EQ(items[i]["seq"], i);
    EXPECT_EQ(items[i]["id"], i + 1);
    EXPECT_EQ(items[i]["ok"], expected[i].ok);
    EXPECT_EQ(items[i][expected[i].ok ? "value" : "error"], expected[i].text);
  }
}

// The task emits first and replies second, both away from the loop thread. The page must see that
// same order, so the event has number 0 and the reply number 1.
TEST(Sequencing, EventEmittedOnAnotherThreadBeforeTheReplyArrivesFirst) {
  auto backend = std::make_unique<test::RecordingBackend>();
  auto* recording = backend.get();
  fw::AppBuilder builder;
  builder.invoke_handler([](fw::App& app, const fw::InvocationPtr& call) {
    // A task: emits "stopped" and then replies, both off the loop thread.
    app.tasks().spawn([&app, call] {
      app.emit("udp://status", {{"port", 9000}, {"state", "stopped"}});
      call->resolve(nullptr);
    });
    // The call is claimed before it is answered; the copy of the pointer held by the task lets it
    // reply later.
    return true;
  });
  builder.setup([](fw::App& app) {
    app.handle_page_message(app.window("main"), nullptr, R"({"id":41,"cmd":"udp_stop_listening","args":{}})");
  });
  auto app = builder.build(context_with_main_window(), std::move(backend));
  std::thread watchdog;
  // Posted before run, so the waiting thread starts only when the loop is turning.
  app->loop().post([&] {
    watchdog = std::thread([&] {
      // Let the task finish, then end the loop; a fault shows as missing or misordered items.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      app->exit(0);
    });
  });
  app->run(nullptr);
  // The thread is sure to exist here, because run came back through the exit that it called.
  watchdog.join();
  const auto& items = recording->transport(0).items;
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]["event"], "udp://status");
  EXPECT_EQ(items[0]["seq"], 0);
  EXPECT_EQ(items[1]["id"], 41);
  EXPECT_EQ(items[1]["seq"], 1);
}

TEST(Sequencing, ManyThreadsGetGaplessNumbersAndChannelIndicesFollowThem) {
  auto backend = std::make_unique<test::RecordingBackend>();
  auto* recording = backend.get();
  fw::AppBuilder builder;
  builder.setup([](fw::App& app) {
    auto main = app.window("main");
    auto channel = std::make_shared<fw::Channel>(main, 5);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([&app, channel] {
        for (int i = 0; i < 250; ++i) {
          channel->send(i);
          app.emit("tick", i);
        }
      });
    // Closing must wait for the senders, or the end item would not be the last one.
    for (auto& thread : threads) thread.join();
    channel->close();
    app.exit(0);
  });
  auto app = builder.build(context_with_main_window(), std::move(backend));
  app->run(nullptr);
  auto items = recording->transport(0).items;
  // Four threads with 250 rounds of two items make 2000, and closing the channel adds one.
  ASSERT_EQ(items.size(), 2001u);
  // Puts the items in the order the page would follow, so that gaps and repeated numbers show up
  // in the loop below.
  std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a["seq"] < b["seq"]; });
  std::int64_t last_index = -1;
  for (std::size_t i = 0; i < items.size(); ++i) {
    ASSERT_EQ(items[i]["seq"], i);
    if (!items[i].contains("channel")) continue;
    // Ticks may lie between channel items, but in sequence order the channel's own index has to
    // rise by exactly one: number 1 may carry index 0 and number 4 index 1. Starting from -1 makes
    // the first index 0.
    EXPECT_EQ(items[i]["index"], last_index + 1);
    last_index = items[i]["index"];
  }
  EXPECT_EQ(items.back()["end"], true);
}

TEST(Sequencing, ANewPageStartsAgainAtZeroAndNothingOfTheOldOneReachesIt) {
  auto backend = std::make_unique<test::RecordingBackend>();
  auto* recording = backend.get();
  fw::AppBuilder builder;
  // Declared before the app, so it is still there while the app may send to it.
  test::RecordingTransport reloaded;
  builder.setup([&](fw::App& app) {
    auto main = app.window("main");
    app.emit("before", 1);
    // A hello on another transport marks a new page. "before" was emitted ahead of it and is
    // dropped: it reaches neither the old transport nor the new one, and "after" takes number 0.
    app.handle_page_message(main, &reloaded, R"({"hello":1})");
    app.emit("after", 2);
    app.exit(0);
  });
  auto app = builder.build(context_with_main_window(), std::move(backend));
  app->run(nullptr);
  EXPECT_TRUE(recording->transport(0).items.empty());
  ASSERT_EQ(reloaded.items.size(), 1u);
  EXPECT_EQ(reloaded.items[0]["event"], "after");
  EXPECT_EQ(reloaded.items[0]["seq"], 0);
}

}  // namespace
