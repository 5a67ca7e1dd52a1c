/*
 * Checks what reaches a page from a fw::App: replies, events, byte replies and reading errors.
 * Each test builds an app over a test::RecordingBackend, queues its work in setup(), runs the loop
 * until the app exits, and then looks at the items the first transport recorded. The backend is
 * moved into build(), so a raw pointer taken beforehand is the way to the recording. Where answers
 * have to be awaited, a poll callback posts itself to the loop again until enough items are in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

#include "framework/core/app.hpp"
#include "support/recording_backend.hpp"

namespace {

// A default WindowConfig is enough, since the tests find its window under the label "main".
fw::AppContext context_with_main_window() {
  fw::AppContext context;
  context.app_config.identifier = "com.example.test";
  context.app_config.windows.push_back(fw::WindowConfig{});
  return context;
}

// The bytes ff and fe cannot occur anywhere in UTF-8, so each one becomes its own U+FFFD, written
// ef bf bd.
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
    // Commands other than on_loop are answered from a task thread. The call is captured by value,
    // so it outlives the handler, which has returned by the time the answer is made or soon after.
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
  // A named std::function, so that the callback can post itself again. It and the flag are
  // captured by reference and must live until run() returns.
  std::function<void()> poll = [&] {
    // There may be no transport yet in the first rounds, so that is tested before transport(0) is
    // touched.
    const std::size_t count = recording->transports.empty() ? 0 : recording->transport(0).items.size();
    // The four are two events and two answers, one of each from the loop and from a task.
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
  // The task thread races with the loop, so the order of arrival is not fixed. Sorted by seq, the
  // items must be numbered 0 to 4; a lost one would leave a hole.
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
    // Not derived from std::exception, so a loop that caught only that type would let it through.
    app.loop().post([] { throw 7; });
    // Posted after both throwing callbacks, so the event and the exit come about only if the loop
    // survives them.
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

namespace {

// Unread byte replies are held for their page; past the cap a reply rejects its own call instead
// of holding more, and reading one makes room again.
TEST(WindowSend, UnreadByteRepliesAreCappedPerWindow) {
  auto backend = std::make_unique<test::RecordingBackend>();
  auto* recording = backend.get();
  // Chosen against the 512 MiB cap: two replies hold 400 MiB and a third would make 600, so it is
  // rejected. Once one is read, 200 MiB are held and the fourth fits again.
  constexpr std::size_t kPart = 200u * 1024 * 1024;
  fw::AppBuilder builder;
  builder.invoke_handler([](fw::App&, const fw::InvocationPtr& call) {
    call->resolve_bytes(std::vector<std::uint8_t>(kPart, 7));
    return true;
  });
  std::size_t held_after_read = 0;
  builder.setup([](fw::App& app) {
    auto main = app.window("main");
    for (int id = 1; id <= 3; ++id)
      app.handle_page_message(main, nullptr, R"({"id":)" + std::to_string(id) + R"(,"cmd":"bytes","args":{}})");
  });
  auto app = builder.build(context_with_main_window(), std::move(backend));
  // Polled on the loop: once three answers are in, the page reads the first and asks again.
  bool asked_again = false;
  std::function<void()> poll = [&] {
    // One arm of the conditional is a temporary, so got is a copy whose life the reference
    // extends. Items recorded later in this round do not show in it.
    const auto& got = recording->transports.empty() ? std::vector<fw::Json>() : recording->transport(0).items;
    auto main = app->window("main");
    if (!asked_again && got.size() >= 3) {
      // The item carries a fetch key instead of the bytes; taking the reply under that key is what
      // makes room.
      EXPECT_TRUE(main->take_byte_reply(got.at(0)["bytes"]["fetch"].get<std::string>()).has_value());
      app->handle_page_message(main, nullptr, R"({"id":4,"cmd":"bytes","args":{}})");
      asked_again = true;
    }
    if (got.size() >= 4) {
      // Read while the app still runs: the second and the fourth reply are left, the first was
      // taken and the third never kept.
      held_after_read = main->kept_byte_replies();
      app->exit(0);
      return;
    }
    app->loop().post(poll);
  };
  app->loop().post(poll);
  app->run(nullptr);

  auto items = recording->transport(0).items;
  std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a["id"] < b["id"]; });
  ASSERT_EQ(items.size(), 4u);
  // Sorted by id, index 2 is the third call, the one that went over the cap.
  for (std::size_t i : {0u, 1u, 3u}) EXPECT_EQ(items[i]["bytes"]["length"], kPart) << items[i].dump();
  EXPECT_EQ(items[2]["ok"], false);
  EXPECT_EQ(items[2]["error"],
            "The reply was not kept: the page's unread replies hold 512 MiB already; read them first.");
  EXPECT_EQ(held_after_read, 2u);
}

}  // namespace

namespace {

// A call the host cannot read is answered with why, when its id can be read; otherwise nothing
// is answered, as for text that is not our bridge's.
TEST(WindowSend, ACallThatCannotBeReadIsAnsweredWithTheReadingError) {
  auto backend = std::make_unique<test::RecordingBackend>();
  auto* recording = backend.get();
  fw::AppBuilder builder;
  builder.invoke_handler([](fw::App&, const fw::InvocationPtr& call) {
    call->resolve("ran");
    return true;
  });
  builder.setup([](fw::App& app) {
    auto main = app.window("main");
    // Lone surrogates, a bad number and a cut-off text make all but the last unreadable. Ids 5, 6
    // and 9 lead their object and are still found, even with spaces around them. Id 7 stands
    // behind cmd and 08 is not a JSON number, so neither is answered.
    for (const char* text : {R"({"id":5,"cmd":"x","args":{"t":"\ud800"}})", R"({ "id" : 6 , "cmd":"x","args":{"t":"\udc00x"}})",
                             R"({"cmd":"x","id":7,"args":{"t":"\ud800"}})", R"({"id":08,"cmd":"x"})", "{\"id\":9,",
                             R"({"id":10,"cmd":"x","args":{}})"})
      app.handle_page_message(main, nullptr, text);
  });
  auto app = builder.build(context_with_main_window(), std::move(backend));
  // The last call answers after the others; a little longer shows nothing more comes.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::function<void()> poll = [&] {
    const std::size_t count = recording->transports.empty() ? 0 : recording->transport(0).items.size();
    // The time limit ends the run even if an answer is lost, so the test fails on the count below
    // instead of hanging.
    if (count >= 4 || std::chrono::steady_clock::now() > until) {
      app->loop().post_after(std::chrono::milliseconds(100), [&] { app->exit(0); });
      return;
    }
    app->loop().post(poll);
  };
  app->loop().post(poll);
  app->run(nullptr);

  auto items = recording->transport(0).items;
  std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a["id"] < b["id"]; });
  ASSERT_EQ(items.size(), 4u);
  for (std::size_t i : {0u, 1u, 2u}) {
    SCOPED_TRACE(items[i].dump());
    EXPECT_EQ(items[i]["ok"], false);
    // rfind with position 0 is a prefix test; the parser's own words after the colon are left
    // unchecked.
    EXPECT_EQ(items[i]["error"].get<std::string>().rfind("Reading the page message failed: ", 0), 0u);
  }
  EXPECT_EQ(items[0]["id"], 5);
  EXPECT_EQ(items[1]["id"], 6);
  EXPECT_EQ(items[2]["id"], 9);
  EXPECT_EQ(items[3]["id"], 10);
  EXPECT_EQ(items[3]["value"], "ran");
}

}  // namespace
