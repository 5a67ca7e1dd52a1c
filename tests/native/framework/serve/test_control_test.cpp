/*
 * Exercises the backend's test-control routes over real HTTP requests and page sockets, for
 * simulated dialogs, closes and window state. Each test builds a harness with the option on or off
 * and does its work inside harness.run, where a Page plays the web page and a TestClient plays the
 * outside driver. Commands enter by the socket, while dialog answers, close requests and state
 * queries go by HTTP, so a test can act on one channel and watch the other react. Tokens and ports
 * belong to a window label, which the per-port test relies on.
 */
#include <gtest/gtest.h>

#include <optional>

#include "framework/plugins/dialog/dialog_plugin.hpp"
#include "framework/plugins/event_plugin.hpp"
#include "framework/plugins/window/window_plugin.hpp"
#include "serve_harness.hpp"
#include "soup_test_client.hpp"

namespace {

using std::chrono::milliseconds;
using test::ServeHarness;

// Filled by push_back because a braced list would have to copy its elements, and unique_ptr cannot
// be copied.
std::vector<std::unique_ptr<fw::Plugin>> page_plugins() {
  std::vector<std::unique_ptr<fw::Plugin>> plugins;
  plugins.push_back(std::make_unique<fw::EventPlugin>());
  plugins.push_back(std::make_unique<fw::WindowPlugin>());
  plugins.push_back(std::make_unique<fw::DialogPlugin>());
  return plugins;
}

fw::BackendOptions with_test_control(bool on) {
  fw::BackendOptions options;
  options.test_control = on;
  options.test_reusable_tokens = true;  // test control is reached with the printed token, as tests do
  return options;
}

/// A page's bridge over the real socket: calls by id, and everything the host sent, in order.
class Page {
 public:
  // The hello frame goes out before any command. A failed connection is reported here without
  // stopping the test.
  Page(ServeHarness& harness, test::TestClient& client, const std::string& label)
      : socket_(harness.page_socket(client, label)) {
    EXPECT_TRUE(socket_.connected());
    socket_.send(R"({"hello":1})");
  }

  // Returns the id without waiting for the answer, so a test can keep a dialog pending while it
  // acts over HTTP; call() is send() followed by wait().
  std::uint64_t send(const std::string& cmd, const fw::Json& args = fw::Json::object()) {
    const std::uint64_t id = next_id_++;
    socket_.send(fw::Json{{"id", id}, {"cmd", cmd}, {"args", args}}.dump());
    return id;
  }

  // Parses everything received so far again on each call, each frame being an array of items.
  // Nothing is consumed, so a reply that came too late for one wait() is still found by the next.
  std::vector<fw::Json> items() const {
    std::vector<fw::Json> all;
    for (const auto& frame : socket_.frames())
      for (auto& item : fw::Json::parse(frame)) all.push_back(std::move(item));
    return all;
  }

  std::optional<fw::Json> reply(std::uint64_t id) const {
    for (auto& item : items())
      if (item.contains("id") && item["id"] == id) return item;
    return std::nullopt;
  }

  /// The answer to `id`: {"ok": …, "value" or "error": …}, or null when none came in time.
  fw::Json wait(std::uint64_t id, milliseconds limit = milliseconds(5000)) {
    // Running into the limit is a wanted result in some tests: they wait 300 ms and expect null to
    // show that nothing has been answered yet.
    if (!test::spin_until([&] { return reply(id).has_value(); }, limit)) return nullptr;
    fw::Json item = *reply(id);
    // The sequence number and id depend on earlier traffic, so they are dropped to let the rest
    // compare equal to ok(...).
    item.erase("seq");
    item.erase("id");
    return item;
  }

  fw::Json call(const std::string& cmd, const fw::Json& args = fw::Json::object()) { return wait(send(cmd, args)); }

  std::vector<fw::Json> events(const std::string& name) const {
    std::vector<fw::Json> found;
    for (auto& item : items())
      if (item.value("event", "") == name) found.push_back(item["payload"]);
    return found;
  }

 private:
  test::TestSocket socket_;
  std::uint64_t next_id_ = 1;
};

// The complete success answer as wait() leaves it, so an error or an extra key also fails the
// comparison. ok(nullptr) means success with a null value, unlike the bare null of a timeout.
fw::Json ok(fw::Json value) { return {{"ok", true}, {"value", std::move(value)}}; }

// Each row names the setting it needs, and harness.expand fills {main} and {video} just before
// sending. With the control on, 403 marks a missing or mismatched credential or a foreign origin,
// 400 a bad body, 405 a wrong method, and 404 an unknown control or window. With it off, even
// requests carrying main's token get 404.
TEST(TestControl, IsOnlyThereWithTheOptionAndOnlyForAdmittedRequests) {
  struct Case {
    const char* name;
    bool test_control;
    const char* method;
    const char* path;
    test::Headers headers;
    std::optional<std::string> body;
    unsigned status;
  };
  const Case cases[] = {
      {"answers with a token", true, "POST", "/__velmora/test-control/dialog?token={main}", {}, "[null]", 200},
      {"answers with a cookie",
       true,
       "GET",
       "/__velmora/test-control/dialog",
       {{"Cookie", "velmora-main={main}"}},
       std::nullopt,
       200},
      {"another window's cookie on this origin",
       true,
       "GET",
       "/__velmora/test-control/dialog",
       {{"Cookie", "velmora-video={video}"}},
       std::nullopt,
       403},
      {"no credential", true, "POST", "/__velmora/test-control/dialog", {}, "[null]", 403},
      {"a foreign Origin",
       true,
       "POST",
       "/__velmora/test-control/dialog?token={main}",
       {{"Origin", "http://evil.example"}},
       "[null]",
       403},
      {"a body that is no list of answers", true, "POST", "/__velmora/test-control/dialog?token={main}", {}, "{}", 400},
      {"a body that is no JSON", true, "POST", "/__velmora/test-control/dialog?token={main}", {}, "[", 400},
      {"a method the control does not take",
       true,
       "DELETE",
       "/__velmora/test-control/dialog?token={main}",
       {},
       std::nullopt,
       405},
      {"closing by GET", true, "GET", "/__velmora/test-control/close?label=main&token={main}", {}, std::nullopt, 405},
      {"an unknown control", true, "GET", "/__velmora/test-control/nothing?token={main}", {}, std::nullopt, 404},
      {"a window that is not open",
       true,
       "GET",
       "/__velmora/test-control/window?label=video&token={main}",
       {},
       std::nullopt,
       404},
      {"a close without a label", true, "POST", "/__velmora/test-control/close?token={main}", {}, "", 404},
      {"the open window's state",
       true,
       "GET",
       "/__velmora/test-control/window?label=main&token={main}",
       {},
       std::nullopt,
       200},
      {"off: dialog answers", false, "POST", "/__velmora/test-control/dialog?token={main}", {}, "[null]", 404},
      {"off: window state",
       false,
       "GET",
       "/__velmora/test-control/window?label=main&token={main}",
       {},
       std::nullopt,
       404},
      {"off: a simulated close", false, "POST", "/__velmora/test-control/close?label=main&token={main}", {}, "", 404},
  };
  // The option is fixed when the harness is built, so the table is walked twice and each pass
  // skips the rows for the other setting.
  for (const bool on : {true, false}) {
    ServeHarness harness(with_test_control(on), page_plugins());
    harness.run([&] {
      test::TestClient client;
      for (const Case& c : cases) {
        if (c.test_control != on) continue;
        SCOPED_TRACE(c.name);
        const auto reply =
            client.request(c.method, harness.url(harness.expand(c.path)), harness.expand(c.headers), c.body);
        ASSERT_TRUE(reply.answered);
        EXPECT_EQ(reply.status, c.status) << reply.body;
      }
      EXPECT_NE(harness.app().window("main"), nullptr) << "a refused request changed a window";
    });
  }
}

// Covers both orders: first a dialog that waits for an answer pushed later, then answers queued
// before the dialogs that use them. One list entry answers one dialog, oldest first.
TEST(TestControl, DialogsAnswerFromTheQueueInTheOrderTheyWereShown) {
  ServeHarness harness(with_test_control(true), page_plugins());
  harness.run([&] {
    test::TestClient client;
    Page page(harness, client, "main");
    const auto push = [&](const std::string& answers) {
      return client.request("POST", harness.url("/__velmora/test-control/dialog?token=" + harness.token("main")), {},
                            answers);
    };

    const auto folder = page.send("plugin:dialog|open", {{"directory", true}, {"title", "Project folder"}});
    EXPECT_EQ(page.wait(folder, milliseconds(300)), nullptr) << "answered before the user did";
    const auto pushed = push(R"(["/home/diver/projects"])");
    ASSERT_EQ(pushed.status, 200u);
    EXPECT_EQ(fw::Json::parse(pushed.body)["open"], 0);
    EXPECT_EQ(page.wait(folder), ok("/home/diver/projects"));

    // The outer array is the queue: save takes null, open takes the two paths and message takes
    // true. A multiple selection therefore needs an array of its own inside the list.
    ASSERT_EQ(push(R"([null, ["/a.tif", "/b.tif"], true])").status, 200u);
    EXPECT_EQ(page.call("plugin:dialog|save", {{"defaultPath", "/tmp/report.pdf"}}), ok(nullptr)) << "a cancel";
    EXPECT_EQ(page.call("plugin:dialog|open", {{"multiple", true}}), ok(fw::Json::array({"/a.tif", "/b.tif"})));
    EXPECT_EQ(page.call("plugin:dialog|message", {{"message", "Saved"}}), ok(true));

    const auto state =
        client.request("GET", harness.url("/__velmora/test-control/dialog"), {{"Cookie", harness.cookie("main")}});
    const fw::Json shown = fw::Json::parse(state.body)["shown"];
    ASSERT_EQ(shown.size(), 4u) << state.body;
    EXPECT_EQ(
        shown[0].dump(),
        R"({"dialog":"open","title":"Project folder","directory":true,"multiple":false,"filters":[],"window":"main"})");
    EXPECT_EQ(shown[1]["defaultPath"], "/tmp/report.pdf");
    EXPECT_EQ(shown[3].dump(), R"({"dialog":"message","message":"Saved","kind":"info","window":"main"})");
  });
}

// Another page reaches the control from its own port with its own token: it must not answer
// main's dialogs, close main or read main's window.
TEST(TestControl, EachPortActsOnlyOnItsOwnLabel) {
  ServeHarness harness(with_test_control(true), page_plugins());
  harness.run([&] {
    test::TestClient client;
    Page video(harness, client, "video");
    Page main(harness, client, "main");
    // `name` must end in ? or &, because the token parameter is appended directly, as in
    // "close?label=main&token=...".
    const auto from_video = [&](const char* method, const std::string& name, std::optional<std::string> body) {
      return client.request(method, harness.url("video", "/__velmora/test-control/" + name + "token=" + harness.token("video")),
                            {}, body);
    };
    const auto folder = main.send("plugin:dialog|open", {{"directory", true}});
    // Accepted although no video dialog is waiting. With a queue shared between labels, main's
    // pending request would receive "/etc" and the wait below would not time out.
    EXPECT_EQ(from_video("POST", "dialog?", std::string(R"(["/etc"])")).status, 200u);
    EXPECT_EQ(main.wait(folder, milliseconds(300)), nullptr) << "the video port answered main's dialog";
    const auto seen = from_video("GET", "dialog?", std::nullopt);
    EXPECT_EQ(fw::Json::parse(seen.body)["shown"], fw::Json::array()) << "main's requests showed on the video port";
    EXPECT_EQ(from_video("POST", "close?label=main&", std::string()).status, 404u);
    EXPECT_EQ(from_video("GET", "window?label=main&", std::nullopt).status, 404u);
    EXPECT_NE(harness.app().window("main"), nullptr);
    // The same request for the port's own label succeeds, so the 404 for main comes from the label
    // and not from the token or path.
    EXPECT_EQ(from_video("GET", "window?label=video&", std::nullopt).status, 200u);

    const auto pushed = client.request(
        "POST", harness.url("/__velmora/test-control/dialog?token=" + harness.token("main")), {}, R"(["/srv"])");
    EXPECT_EQ(pushed.status, 200u);
    EXPECT_EQ(main.wait(folder), ok("/srv"));
  });
}

// Nothing can push an answer here, so a dialog must not stay pending: the three kinds succeed with
// null, the same value a queued cancel gives.
TEST(TestControl, WithoutItEveryDialogAnswersAsCancelled) {
  ServeHarness harness(with_test_control(false), page_plugins());
  harness.run([&] {
    test::TestClient client;
    Page page(harness, client, "main");
    EXPECT_EQ(page.call("plugin:dialog|open", {{"directory", true}}), ok(nullptr));
    EXPECT_EQ(page.call("plugin:dialog|save", fw::Json::object()), ok(nullptr));
    EXPECT_EQ(page.call("plugin:dialog|message", {{"message", "x"}, {"cancelLabel", "No"}}), ok(nullptr));
  });
}

// While main listens for close-requested, a system close only sends the event: the window stays
// and the response says closed is false. After unlisten the same request closes the window and
// sends no event.
TEST(TestControl, TheSystemCloseGoesToAPageThatInterceptsIt) {
  ServeHarness harness(with_test_control(true), page_plugins());
  harness.run([&] {
    test::TestClient client;
    Page video(harness, client, "video");  // keeps the application running once main closes
    Page main(harness, client, "main");
    const auto close = [&] {
      const auto reply = client.request(
          "POST", harness.url("/__velmora/test-control/close?label=main&token=" + harness.token("main")), {}, "");
      // ASSERT needs a function returning void, so this is an EXPECT. On an error status the null
      // returned below makes the caller's comparison fail too.
      EXPECT_EQ(reply.status, 200u) << reply.body;
      return reply.status == 200 ? fw::Json::parse(reply.body) : fw::Json();
    };
    const fw::Json listener = {{"event", "close-requested"}, {"handler", 4}};
    ASSERT_EQ(main.call("plugin:event|listen", listener), ok(nullptr));

    EXPECT_EQ(close(), (fw::Json{{"closed", false}}));
    ASSERT_TRUE(test::spin_until([&] { return main.events("close-requested").size() == 1; }));
    EXPECT_NE(harness.app().window("main"), nullptr);
    EXPECT_TRUE(video.events("close-requested").empty()) << "only the window asked to close hears it";

    ASSERT_EQ(main.call("plugin:event|unlisten", {{"event", "close-requested"}, {"eventId", 4}}), ok(nullptr));
    EXPECT_EQ(close(), (fw::Json{{"closed", true}}));
    EXPECT_TRUE(test::spin_until([&] { return harness.app().window("main") == nullptr; }));
    // Still the one event from the first close, since the second found no listener.
    EXPECT_EQ(main.events("close-requested").size(), 1u);
  });
}

TEST(TestControl, WindowCommandsAnswerAndRecordTheirState) {
  ServeHarness harness(with_test_control(true), page_plugins());
  harness.run([&] {
    test::TestClient client;
    Page page(harness, client, "main");
    const auto window_state = [&] {
      const auto reply = client.request(
          "GET", harness.url("/__velmora/test-control/window?label=main&token=" + harness.token("main")));
      return fw::Json::parse(reply.body);
    };
    // Compares the dumped text, so key order and number format count as well as the values.
    EXPECT_EQ(
        window_state().dump(),
        R"({"maximized":false,"minimized":false,"dragStarts":0,"title":"Velmora 3","theme":null,"width":800,"height":600})");

    EXPECT_EQ(page.call("plugin:window|toggle_maximize"), ok(nullptr));
    EXPECT_EQ(page.call("plugin:window|is_maximized"), ok(true));
    ASSERT_TRUE(test::spin_until([&] { return page.events("resized").size() == 1; }));
    EXPECT_EQ(page.events("resized")[0], (fw::Json{{"width", 1920}, {"height", 1080}}));
    // The second toggle must bring back the 800 by 600 from before maximizing and send a resized
    // event of its own, the second in all.
    EXPECT_EQ(page.call("plugin:window|toggle_maximize"), ok(nullptr));
    EXPECT_EQ(page.call("plugin:window|is_maximized"), ok(false));
    ASSERT_TRUE(test::spin_until([&] { return page.events("resized").size() == 2; }));
    EXPECT_EQ(page.events("resized")[1], (fw::Json{{"width", 800}, {"height", 600}}));

    EXPECT_EQ(page.call("plugin:window|start_dragging"), ok(nullptr));
    EXPECT_EQ(page.call("plugin:window|minimize"), ok(nullptr));
    EXPECT_EQ(page.call("plugin:window|set_theme", {{"theme", "dark"}}), ok(nullptr));
    EXPECT_EQ(page.call("plugin:window|theme"), ok("dark"));
    // Two toggles cancel out, so maximized is false again, while the single minimize and drag
    // calls leave their mark.
    EXPECT_EQ(
        window_state().dump(),
        R"({"maximized":false,"minimized":true,"dragStarts":1,"title":"Velmora 3","theme":"dark","width":800,"height":600})");
  });
}

}  // namespace
