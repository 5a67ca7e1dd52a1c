/*
 * Checks the window commands and the event commands they work with, on a host with two windows,
 * "main" and "video". A command acts on the window that calls it, which is "main" unless a test
 * names another, and the tests read the effect from the recorded window state or from the events a
 * window received. Closing ties the two plug-ins together: while a page listens for
 * close-requested, a close is handed to it as an event, and otherwise the window closes. Events
 * and closes can come after the command's reply, so tests wait for them before checking.
 */
#include "framework/plugins/window/window_plugin.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "framework/plugins/event_plugin.hpp"
#include "support/plugin_call_host.hpp"

namespace {

// The event plug-in is needed as well, because listening for close-requested goes through its
// commands.
std::vector<std::unique_ptr<fw::Plugin>> window_and_event_plugins() {
  std::vector<std::unique_ptr<fw::Plugin>> plugins;
  plugins.push_back(std::make_unique<fw::WindowPlugin>());
  plugins.push_back(std::make_unique<fw::EventPlugin>());
  return plugins;
}

// The handler number doubles as the listener's id, so the unlisten below names 7 as its eventId to
// remove this one.
const fw::Json kCloseListener = {{"event", "close-requested"}, {"handler", 7}};
const fw::Json kCloseUnlisten = {{"event", "close-requested"}, {"eventId", 7}};

// The calls come from "video", and "main" is examined afterwards to catch a command that reaches
// the wrong window.
TEST(WindowPlugin, EachCommandActsOnTheCallingWindowOnly) {
  struct Case {
    const char* command;
    fw::Json args;
    fw::Json reply;
    std::function<bool(const fw::RecordedWindowState&)> changed;  // what the call did to "video"
  };
  using State = const fw::RecordedWindowState&;
  const Case cases[] = {
      {"minimize", fw::Json::object(), nullptr, [](State s) { return s.minimized; }},
      {"toggle_maximize", fw::Json::object(), nullptr, [](State s) { return s.maximized; }},
      {"start_dragging", fw::Json::object(), nullptr, [](State s) { return s.drag_starts == 1; }},
      {"set_theme", {{"theme", "dark"}}, nullptr, [](State s) { return s.theme == fw::WindowTheme::Dark; }},
      // A label naming another window is never read.
      {"toggle_maximize", {{"label", "main"}}, nullptr, [](State s) { return s.maximized; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
    // A new host for each case, since the recorded state would otherwise carry over: a second
    // toggle_maximize would undo the first.
    test::PluginCallHost host(window_and_event_plugins());
    EXPECT_EQ(host.value("plugin:window|" + std::string(c.command), c.args, "video"), c.reply);
    EXPECT_TRUE(c.changed(host.state("video")));
    const auto& main = host.state("main");
    // Untouched means not minimised, not maximised, no drags and no theme set, so any one of these
    // being set fails the case.
    EXPECT_FALSE(main.minimized || main.maximized || main.drag_starts || main.theme) << "main changed too";
  }
}

// Asks the same three questions before and after the changes, so an answer that is fixed or
// remembered from the first time is caught.
TEST(WindowPlugin, QueriesReadTheWindowsCurrentState) {
  test::PluginCallHost host(window_and_event_plugins());
  EXPECT_EQ(host.value("plugin:window|is_maximized"), false);
  EXPECT_EQ(host.value("plugin:window|is_minimized"), false);
  EXPECT_EQ(host.value("plugin:window|theme"), "light");
  host.value("plugin:window|toggle_maximize");
  host.value("plugin:window|minimize");
  host.value("plugin:window|set_theme", {{"theme", "dark"}});
  EXPECT_EQ(host.value("plugin:window|is_maximized"), true);
  EXPECT_EQ(host.value("plugin:window|is_minimized"), true);
  EXPECT_EQ(host.value("plugin:window|theme"), "dark");
  // "main" is maximised by now, so false here shows that the query reads the caller's state.
  EXPECT_EQ(host.value("plugin:window|is_maximized", {}, "video"), false);
}

// The list depends on the page and not just on the window: "video" drops out when its page leaves
// and is back in its old place after a reload.
TEST(WindowPlugin, GetAllWindowsAnswersTheWindowsWhosePageIsOpen) {
  test::PluginCallHost host(window_and_event_plugins());
  // The extra parentheses keep the macro from splitting the braced list at its comma.
  EXPECT_EQ(host.value("plugin:window|get_all_windows", {}, "video"), (fw::Json{"main", "video"}));
  host.leave("video");
  EXPECT_EQ(host.value("plugin:window|get_all_windows"), (fw::Json{"main"}));
  host.reload("video");
  EXPECT_EQ(host.value("plugin:window|get_all_windows"), (fw::Json{"main", "video"}));
}

// A missing theme counts as null and clears the setting. Names are matched with their case, so
// "Dark" is refused, and the message ends with the offending value as JSON: quoted for text, bare
// for the number 1.
TEST(WindowPlugin, SetThemeTakesDarkLightOrNull) {
  struct Case {
    fw::Json args;
    // The state expected after the call. For refused values it is Light, which is what the loop
    // sets beforehand.
    std::optional<fw::WindowTheme> theme;
    std::string error;
  };
  const std::string refusal =
      "invalid args `theme` for command `set_theme`: expected \"dark\", \"light\" or null, not ";
  const Case cases[] = {
      {{{"theme", "dark"}}, fw::WindowTheme::Dark, ""},
      {{{"theme", "light"}}, fw::WindowTheme::Light, ""},
      {{{"theme", nullptr}}, std::nullopt, ""},
      {fw::Json::object(), std::nullopt, ""},
      {{{"theme", "Dark"}}, fw::WindowTheme::Light, refusal + "\"Dark\""},
      {{{"theme", "gris"}}, fw::WindowTheme::Light, refusal + "\"gris\""},
      {{{"theme", 1}}, fw::WindowTheme::Light, refusal + "1"},
  };
  test::PluginCallHost host(window_and_event_plugins());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.dump());
    // A light theme first, so a refused call that changed it anyway shows.
    host.value("plugin:window|set_theme", {{"theme", "light"}});
    // Uses call and not value, because some cases succeed and others fail, and both parts of the
    // reply are checked.
    auto reply = host.call("plugin:window|set_theme", c.args);
    EXPECT_EQ(reply.ok, c.error.empty());
    EXPECT_EQ(reply.error, c.error);
    EXPECT_EQ(host.state("main").theme, c.theme);
  }
}

// The first toggle maximises to 1920 by 1080 and the second restores 1440 by 900, so the order of
// the two events matters as well as their sizes.
TEST(WindowPlugin, TheWindowHearsResizedAfterEachChangeOfMaximisedState) {
  test::PluginCallHost host(window_and_event_plugins());
  host.value("plugin:window|toggle_maximize");
  host.value("plugin:window|toggle_maximize");
  // An ASSERT, because comparing the list before both events are in would say nothing useful.
  ASSERT_TRUE(host.wait_for_events("main", "resized", 2));
  EXPECT_EQ(host.events("main", "resized"),
            (std::vector<fw::Json>{{{"width", 1920}, {"height", 1080}}, {{"width", 1440}, {"height", 900}}}));
  EXPECT_TRUE(host.events("video", "resized").empty());
}

// With no listener the close needs no round trip through the page, so no close-requested event may
// be sent either.
TEST(WindowPlugin, CloseWithoutAnInterceptingPageClosesTheWindow) {
  test::PluginCallHost host(window_and_event_plugins());
  EXPECT_EQ(host.value("plugin:window|close", {}, "video"), nullptr);
  // The command can reply before the window is gone, so this polls up to 500 times with 2 ms
  // pauses, about one second at most, and leaves as soon as it has closed.
  for (int i = 0; i < 500 && host.window_open("video"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_FALSE(host.window_open("video"));
  EXPECT_TRUE(host.window_open("main"));
  EXPECT_TRUE(host.events("video", "close-requested").empty());
}

TEST(WindowPlugin, ACloseIsHandedToThePageWhileItListensThenClosesOnceItStopped) {
  test::PluginCallHost host(window_and_event_plugins());
  host.value("plugin:event|listen", kCloseListener);

  // The page's own close and the window manager's close are both handed over.
  EXPECT_EQ(host.value("plugin:window|close"), nullptr);
  // Runs on the host's loop, standing in for a close from the window manager. True means the page
  // has been given the close and the window must stay open.
  EXPECT_TRUE(host.on_loop([&] { return host.app().window("main")->hand_close_to_page(); }));
  // Two events are due, one from the close command and one from the direct call above.
  ASSERT_TRUE(host.wait_for_events("main", "close-requested", 2));
  EXPECT_EQ(host.events("main", "close-requested")[0], fw::Json::object());
  EXPECT_TRUE(host.window_open("main"));
  EXPECT_TRUE(host.events("video", "close-requested").empty());

  host.value("plugin:event|unlisten", kCloseUnlisten);
  EXPECT_EQ(host.value("plugin:window|close"), nullptr);
  for (int i = 0; i < 500 && host.window_open("main"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_FALSE(host.window_open("main"));
  // Still the two from before: the close after unlisten went straight through without telling the
  // page.
  EXPECT_EQ(host.events("main", "close-requested").size(), 2u);
}

// Replays a list of listen and unlisten calls and then asks whether a close would go to the page.
// Listeners are told apart by id, so listening twice under 7 is undone by one unlisten, while a
// second listener under 8 keeps intercepting after 7 is removed. An unlisten for an unknown id
// changes nothing.
TEST(WindowPlugin, OnlyAListenerStillRegisteredByTheCurrentPageIntercepts) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, fw::Json>> calls;  // event plug-in command, args
    bool reload = false;
    bool intercepted;
  };
  const Case cases[] = {
      {"one listener", {{"listen", kCloseListener}}, false, true},
      {"listened twice under one id, removed once",
       {{"listen", kCloseListener}, {"listen", kCloseListener}, {"unlisten", kCloseUnlisten}},
       false,
       false},
      {"two listeners, one removed",
       {{"listen", kCloseListener},
        {"listen", {{"event", "close-requested"}, {"handler", 8}}},
        {"unlisten", kCloseUnlisten}},
       false,
       true},
      {"another event", {{"listen", {{"event", "resized"}, {"handler", 7}}}}, false, false},
      {"removing another id",
       {{"listen", kCloseListener}, {"unlisten", {{"event", "close-requested"}, {"eventId", 9}}}},
       false,
       true},
      {"a listen the host is not told of", {{"listen", {{"event", "close-requested"}}}}, false, false},
      {"the page reloaded since", {{"listen", kCloseListener}}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::PluginCallHost host(window_and_event_plugins());
    for (const auto& [command, args] : c.calls) host.value(std::string("plugin:event|") + command, args);
    // Listeners belong to the page that registered them. If they outlived a reload, closes would
    // be handed to a page that no longer handles them, and the window could not be closed.
    if (c.reload) host.reload("main");
    EXPECT_EQ(host.on_loop([&] { return host.app().window("main")->hand_close_to_page(); }), c.intercepted);
  }
}

TEST(WindowPlugin, AWindowWithoutControlsRefusesItsCommands) {
  test::PluginCallHost host(window_and_event_plugins());
  // Taking the controls away leaves the window known to the host but with nothing to act on, and
  // is done on the loop like the other direct access to windows.
  host.on_loop([&] { host.app().window("video")->set_controls(nullptr); });
  EXPECT_EQ(host.error("plugin:window|toggle_maximize", {}, "video"),
            "Controlling the window failed: the window \"video\" is not shown");
  // An unknown command is reported as not found even without controls, so the two failures can be
  // told apart.
  EXPECT_EQ(host.error("plugin:window|inner_size", {}, "video"), "Command plugin:window|inner_size not found");
}

// emit reaches both windows and emit_to just the named one. A target that matches no window is
// still answered with null, not with an error.
TEST(EventPlugin, EmitsReachTheirWindowsAndCallsWithoutANameOrTargetAreRefused) {
  test::PluginCallHost host(window_and_event_plugins());
  EXPECT_EQ(host.value("plugin:event|emit", {{"event", "saved"}, {"payload", {{"id", 1}}}}), nullptr);
  EXPECT_EQ(host.value("plugin:event|emit_to", {{"target", "video"}, {"event", "saved"}}), nullptr);
  EXPECT_EQ(host.value("plugin:event|emit_to", {{"target", "nowhere"}, {"event", "saved"}}), nullptr);
  ASSERT_TRUE(host.wait_for_events("video", "saved", 2));
  // The second event was sent without a payload and arrives as null.
  EXPECT_EQ(host.events("video", "saved"), (std::vector<fw::Json>{{{"id", 1}}, nullptr}));
  EXPECT_EQ(host.events("main", "saved"), (std::vector<fw::Json>{{{"id", 1}}}));

  // An empty or non-text event name is treated like a missing one, and a target that is a number
  // like a missing target.
  const struct {
    const char* command;
    fw::Json args;
    const char* error;
  } refused[] = {
      {"emit", fw::Json::object(), "invalid args `event` for command `plugin:event|emit`: an event name is required"},
      {"emit", {{"event", ""}}, "invalid args `event` for command `plugin:event|emit`: an event name is required"},
      {"emit", {{"event", 3}}, "invalid args `event` for command `plugin:event|emit`: an event name is required"},
      {"emit_to", {{"event", "saved"}}, "invalid args `target` for command `emit_to`: a window label is required"},
      {"emit_to", {{"target", 1}, {"event", "saved"}},
       "invalid args `target` for command `emit_to`: a window label is required"},
      {"emit_to", {{"target", "video"}},
       "invalid args `event` for command `plugin:event|emit_to`: an event name is required"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
    EXPECT_EQ(host.error(std::string("plugin:event|") + c.command, c.args), c.error);
  }
}

}  // namespace
