/*
 * Runs dialog calls from page to reply and checks what the page hears back and which paths become
 * reachable. Most tests send a command through a call host, pick up the dialog it shows, answer it
 * as the user would, and then wait for the reply with the call's id. The last test swaps the host
 * for a small backend of its own that implements no dialogs.
 */
#include "framework/plugins/dialog/dialog_plugin.hpp"

#include <gtest/gtest.h>

#include "support/plugin_call_host.hpp"

namespace {

// Built with push_back because an initializer list can only copy its elements, and a unique_ptr
// cannot be copied.
std::vector<std::unique_ptr<fw::Plugin>> dialog_plugin() {
  std::vector<std::unique_ptr<fw::Plugin>> plugins;
  plugins.push_back(std::make_unique<fw::DialogPlugin>());
  return plugins;
}

TEST(DialogPlugin, AnswersWhenTheDialogClosesWithWhatTheUserChose) {
  struct Case {
    const char* command;
    fw::Json args;
    fw::DialogKind kind;
    fw::Json answer;
  };
  // A null answer stands for a cancelled open or save dialog, while a message dialog answers true
  // or false. The braced pair of paths becomes a JSON array of two strings.
  const Case cases[] = {
      {"open", {{"directory", true}}, fw::DialogKind::Open, "/home/diver/site"},
      {"open", {{"multiple", true}}, fw::DialogKind::Open, {"/a.tif", "/b.tif"}},
      {"open", fw::Json::object(), fw::DialogKind::Open, nullptr},
      {"save", {{"defaultPath", "report.pdf"}}, fw::DialogKind::Save, "/home/diver/report.pdf"},
      {"save", fw::Json::object(), fw::DialogKind::Save, nullptr},
      {"message", {{"message", "Leave?"}, {"cancelLabel", "Stay"}}, fw::DialogKind::Message, false},
      {"message", {{"message", "Saved"}}, fw::DialogKind::Message, true},
  };
  test::PluginCallHost host(dialog_plugin());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
    const auto id = host.send("plugin:dialog|" + std::string(c.command), c.args);
    // Earlier dialogs stay in the list after they are answered, so case i finds its own at index
    // i.
    auto shown = host.dialogs(i + 1);
    ASSERT_EQ(shown.size(), i + 1);
    EXPECT_EQ(shown[i]->window, "main");
    EXPECT_EQ(shown[i]->request.kind, c.kind);
    // Must be checked before host.answer(), since the call has to stay pending for as long as the
    // dialog is open.
    EXPECT_FALSE(host.answered(id)) << "answered before the dialog closed";
    host.answer(shown[i], c.answer);
    const auto reply = host.wait(id);
    // Cancelling counts as success: the reply is ok with a null value, not an error.
    EXPECT_TRUE(reply.ok) << reply.error;
    EXPECT_EQ(reply.value, c.answer);
  }
}

TEST(DialogPlugin, DialogsOfTwoWindowsAreOpenAtOnceAndAnswerTheirOwnCalls) {
  test::PluginCallHost host(dialog_plugin());
  const auto from_main = host.send("plugin:dialog|open", {{"title", "main's"}});
  const auto from_video = host.send("plugin:dialog|save", {{"title", "video's"}}, "video");
  auto shown = host.dialogs(2);
  ASSERT_EQ(shown.size(), 2u);
  // The dialogs are told apart by window, so the test does not depend on which of the two was
  // shown first.
  test::ShownDialog* video_dialog = shown[0]->window == "video" ? shown[0] : shown[1];
  test::ShownDialog* main_dialog = shown[0]->window == "main" ? shown[0] : shown[1];
  EXPECT_EQ(video_dialog->request.title, "video's");
  // The dialog opened second is answered first, which would expose replies being matched to calls
  // by order.
  host.answer(video_dialog, "/v.mp4");
  EXPECT_EQ(host.wait(from_video).value, "/v.mp4");
  EXPECT_FALSE(host.answered(from_main)) << "main's dialog is still open";
  host.answer(main_dialog, "/m.tif");
  EXPECT_EQ(host.wait(from_main).value, "/m.tif");
}

// The program's own file commands may then reach the picks, and only from the window that made them.
TEST(DialogPlugin, RecordsWhatEachWindowPicked) {
  test::PluginCallHost host(dialog_plugin());
  const struct {
    const char* command;
    fw::Json args;
    const char* window;
    fw::Json answer;
  } picks[] = {
      {"open", {{"directory", true}}, "main", "/survey/site"},
      {"open", {{"multiple", true}}, "main", {"/grids/a.tif", "/grids/b.tif"}},
      {"save", fw::Json::object(), "main", "/exports/x.glb"},
      {"open", {{"directory", true}}, "main", nullptr},
      {"save", fw::Json::object(), "video", "/clips/v.mp4"},
  };
  for (std::size_t i = 0; i < std::size(picks); ++i) {
    const auto id = host.send("plugin:dialog|" + std::string(picks[i].command), picks[i].args, picks[i].window);
    // The cancelled pick shows a dialog too, so the index still advances by one for each call.
    host.answer(host.dialogs(i + 1)[i], picks[i].answer);
    // Each call is finished before the next starts, so the grants below are read with no pick
    // still pending.
    host.wait(id);
  }
  const fw::PickedPaths& recorded = host.app().picked_paths();
  // A picked folder grants what lies under it, but not a sibling whose name merely begins the
  // same: /survey/site covers /survey/site/dive/points.bin and not /survey/site-old. A picked file
  // also grants companions named after it, as a.tif does for a.tif.aux.xml, but not its neighbour
  // c.tif. Each grant holds for the picking window alone.
  const struct {
    const char* window;
    const char* path;
    bool granted;
  } cases[] = {
      {"main", "/survey/site/dive/points.bin", true}, {"main", "/survey/site-old", false},
      {"main", "/grids/a.tif", true},                 {"main", "/grids/c.tif", false},
      {"main", "/grids/a.tif.aux.xml", true},         {"main", "/exports/x.velmora3.json", true},
      {"main", "/clips/v.mp4", false},                {"video", "/clips/v.mp4", true},
      {"video", "/survey/site/a", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.window) + " " + c.path);
    EXPECT_EQ(recorded.grants(c.window, c.path), c.granted);
  }
}

TEST(DialogPlugin, AMistypedArgumentShowsNoDialog) {
  test::PluginCallHost host(dialog_plugin());
  EXPECT_EQ(host.error("plugin:dialog|open", {{"directory", "yes"}}),
            "invalid args `directory` for command `open`: expected true or false");
  EXPECT_EQ(host.error("plugin:dialog|ask", {{"message", "x"}}), "Command plugin:dialog|ask not found");
  // Covers both calls above: neither the refused argument nor the unknown command may get as far
  // as a dialog.
  EXPECT_TRUE(host.dialogs().empty());
}

TEST(DialogPlugin, ABackendWithoutDialogsAnswersAsCancelled) {
  // Overrides nothing that concerns dialogs, so the save call falls to the base class's behaviour.
  struct NoDialogs : fw::Backend {
    std::string name() const override { return "none"; }
    void initialize(fw::App&) override {}
    void open_window(fw::App& app, const std::shared_ptr<fw::Window>& window) override {
      app.handle_page_message(window, &transport, R"({"hello":1})");
    }
    void accept(fw::App& app) override {
      // The call uses the transport that said hello in open_window, and exit follows at once, so
      // the reply has to be delivered before run() returns for the checks below to see it.
      app.handle_page_message(app.window("main"), &transport,
                              R"({"id":1,"cmd":"plugin:dialog|save","args":{"defaultPath":"/tmp/x"}})");
      app.exit(0);
    }
    void close_window(fw::App&, const std::shared_ptr<fw::Window>&) override {}
    void shutdown(fw::App&) override {}
    struct : fw::Transport {
      void deliver(const std::string& batch) override {
        for (auto& item : fw::Json::parse(batch)) items.push_back(item);
      }
      std::vector<fw::Json> items;
    } transport;
  };
  fw::AppContext context;
  // The default configuration has to produce the window that accept() looks up as "main".
  context.app_config.windows.push_back(fw::WindowConfig{});
  auto backend = std::make_unique<NoDialogs>();
  // Taken before the move, because afterwards the app owns the backend and the test still needs
  // its transport.
  auto* raw = backend.get();
  auto app =
      fw::AppBuilder().plugin(std::make_unique<fw::DialogPlugin>()).build(std::move(context), std::move(backend));
  app->run(nullptr);
  ASSERT_EQ(raw->transport.items.size(), 1u);
  // Comparing the dumped text fixes the order of the keys as well as their values.
  EXPECT_EQ(raw->transport.items[0].dump(), R"({"seq":0,"id":1,"ok":true,"value":null})");
}

}  // namespace
