/*
 * Drives the shell plug-in the way a page does, through a complete application on a recording
 * backend. call_shell builds the application, sends the messages during setup, runs the loop until
 * the replies are in and returns them sorted by id; the tests then compare error texts. The calls
 * shown here all end in an error, whether the scope grants the program or not, and one test also
 * looks for files that a started program would have left.
 */
#include "framework/plugins/shell_plugin.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <span>
#include <thread>

#include "framework/core/app.hpp"
#include "support/recording_backend.hpp"

namespace {

using namespace std::chrono_literals;

const fw::ProgramScope kConfiguredScope({{"binaries/ffmpeg", true, std::nullopt}});
// Holds the same text as the sidecar grant above, so the scope and the bundle agree on the one
// program these tests treat as configured.
const std::vector<std::string> kConfiguredBundle = {"binaries/ffmpeg"};

// The window keeps its default settings; call_shell then looks it up under the label "main".
fw::AppContext context_with(std::vector<std::string> external_bin) {
  fw::AppContext context;
  context.app_config.identifier = "com.example.shell";
  context.app_config.windows.push_back(fw::WindowConfig{});
  context.app_config.bundle.external_bin = std::move(external_bin);
  return context;
}

// Sends each `args` as a call of `command` from the main window and gives back the replies in
// call order, once all have arrived.
std::vector<fw::Json> call_shell(const fw::ProgramScope& scope, const std::vector<std::string>& external_bin,
                                 const std::string& command, const std::vector<fw::Json>& calls) {
  // Ownership moves into the application at build, so the plain pointer is kept to read the
  // recorded replies later. It is used while `app` is still alive.
  auto backend = std::make_unique<test::RecordingBackend>();
  auto* recording = backend.get();
  fw::AppBuilder builder;
  builder.plugin(std::make_unique<fw::ShellPlugin>(scope));
  builder.setup([&](fw::App& app) {
    for (std::size_t i = 0; i < calls.size(); ++i) {
      // Ids start at 1, so the reply to calls[i] carries id i + 1. Sorting by id further down
      // relies on this to restore call order.
      fw::Json message = {{"id", i + 1}, {"cmd", "plugin:shell|" + command}, {"args", calls[i]}};
      app.handle_page_message(app.window("main"), nullptr, message.dump());
    }
  });
  auto app = builder.build(context_with(external_bin), std::move(backend));
  // run() holds this thread until the application exits, so a second thread has to watch for the
  // replies and ask for the exit.
  std::thread watchdog([&] {
    // The window exists only once the loop runs.
    auto replied = [&] {
      auto main = app->window("main");
      return main && main->next_seq() >= calls.size();
    };
    // The 30 second limit keeps a missing reply from hanging the test: the exit is posted anyway,
    // and the count check at the end reports the shortfall.
    for (auto until = std::chrono::steady_clock::now() + 30s; !replied() && std::chrono::steady_clock::now() < until;)
      std::this_thread::sleep_for(10ms);
    // Posted after the last reply's flush, so that flush runs first.
    app->loop().post([&] { app->exit(0); });
  });
  app->run(nullptr);
  // Joined before the replies are read and before the locals that the thread captured by reference
  // go away.
  watchdog.join();
  auto items = recording->transport(0).items;
  std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a["id"] < b["id"]; });
  // An ASSERT can't be used in a function that returns a value, so a wrong count is recorded here
  // and callers check the size again before indexing.
  EXPECT_EQ(items.size(), calls.size());
  return items;
}

// A reply without an `ok` field counts as a success and gives the empty string, which then differs
// from the error text a test expects.
std::string error_of(const fw::Json& item) { return item.value("ok", true) ? "" : item["error"].get<std::string>(); }

struct Refusal {
  fw::Json args;
  const char* error;
};

// Sends each case as an execute call under the configured scope and bundle; each must fail with its text.
void expect_execute_errors(std::span<const Refusal> cases) {
  std::vector<fw::Json> calls;
  for (const auto& c : cases) calls.push_back(c.args);
  auto replies = call_shell(kConfiguredScope, kConfiguredBundle, "execute", calls);
  // Stops here on a wrong count, since the loop indexes `cases` by reply position.
  ASSERT_EQ(replies.size(), cases.size());
  for (std::size_t i = 0; i < replies.size(); ++i) {
    SCOPED_TRACE(cases[i].args.dump());
    EXPECT_EQ(error_of(replies[i]), cases[i].error);
  }
}

TEST(ShellExecute, RefusesEveryProgramTheScopeGrantsAndStartsNothing) {
  // The process id keeps test processes that run at the same time from looking at each other's
  // files.
  const std::filesystem::path written = std::filesystem::temp_directory_path() /
                                        ("shell-refused-" + std::to_string(::getpid()));
  const std::vector<std::string> touch_args = {"-c", "touch " + written.string()};
  // The /bin/sh grant and the call below share the same argument vector, so the scope does admit
  // that call and the refusal must come from elsewhere.
  const fw::ProgramScope scope({{"binaries/ffmpeg", true, std::nullopt}, {"/bin/sh", false, touch_args}});
  const fw::Json sidecar = {{"sidecar", true}};
  auto replies = call_shell(
      scope, kConfiguredBundle, "execute",
      {{{"program", "binaries/ffmpeg"}, {"args", {"-version"}}, {"options", sidecar}},
       {{"program", "binaries/ffmpeg"},
        {"args", {"-f", "lavfi", "-i", "color=s=8x8", "-frames:v", "1", "-y", written.string() + ".png"}},
        {"options", sidecar}},
       {{"program", "/bin/sh"}, {"args", touch_args}}});
  ASSERT_EQ(replies.size(), 3u);
  for (const auto& reply : replies) EXPECT_EQ(error_of(reply), "Running programs from the page is disabled.");
  // The reply text alone wouldn't show that nothing ran. The shell call would have created this
  // file, and the second ffmpeg call the .png beside it.
  EXPECT_FALSE(std::filesystem::exists(written));
  EXPECT_FALSE(std::filesystem::exists(written.string() + ".png"));
}

TEST(ShellExecute, RefusesProgramsTheScopeDoesNotGrant) {
  // The second case names the granted program but leaves out the sidecar option. That counts as a
  // plain program, which the grant doesn't cover.
  const Refusal cases[] = {
      {{{"program", "/bin/sh"}, {"args", {"-c", "echo hi"}}},
       "program not allowed on the configured shell scope: /bin/sh"},
      {{{"program", "binaries/ffmpeg"}, {"args", {"-version"}}},
       "program not allowed on the configured shell scope: binaries/ffmpeg"},
      {{{"program", "binaries/sox"}, {"options", {{"sidecar", true}}}},
       "program not allowed on the configured shell scope: binaries/sox"},
      {{{"program", "ffmpeg"}, {"options", {{"sidecar", true}}}},
       "program not allowed on the configured shell scope: ffmpeg"},
      {{{"program", "/usr/bin/ffmpeg"}}, "program not allowed on the configured shell scope: /usr/bin/ffmpeg"},
  };
  expect_execute_errors(cases);
}

TEST(ShellExecute, RejectsMalformedArguments) {
  // Several cases name binaries/ffmpeg without the sidecar flag, which the scope would refuse, yet
  // the expected text is about the arguments: their form is checked before the scope. The last
  // case sets the flag, leaving the relative `cwd` as the one thing wrong.
  const Refusal cases[] = {
      {fw::Json::object(), "invalid args `program` for command `execute`: command execute missing required key program"},
      {{{"program", 5}}, "invalid args `program` for command `execute`: expected a string"},
      {{{"program", "binaries/ffmpeg"}, {"args", "-version"}},
       "invalid args `args` for command `execute`: expected an array of strings"},
      {{{"program", "binaries/ffmpeg"}, {"args", {"-i", 1}}},
       "invalid args `args` for command `execute`: expected an array of strings"},
      {{{"program", "binaries/ffmpeg"}, {"options", "sidecar"}},
       "invalid args `options` for command `execute`: expected an object"},
      {{{"program", "binaries/ffmpeg"}, {"options", {{"sidecar", "yes"}}}},
       "invalid args `options` for command `execute`: `sidecar` must be true or false"},
      {{{"program", "binaries/ffmpeg"}, {"options", {{"sidecar", true}, {"cwd", "relative/folder"}}}},
       "invalid args `options` for command `execute`: `cwd` must be an absolute path"},
  };
  expect_execute_errors(cases);
}

TEST(ShellPlugin, OffersNoOtherProcessCommand) {
  // Command names match exactly, so a capital letter or a trailing space makes an unknown command.
  // Each name gets an application of its own, because call_shell builds a new one per use.
  for (const char* command : {"open", "spawn", "kill", "stdin_write", "Execute", "execute "}) {
    SCOPED_TRACE(command);
    auto replies = call_shell(kConfiguredScope, kConfiguredBundle, command, {{{"program", "binaries/ffmpeg"}}});
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(error_of(replies[0]), std::string("Command plugin:shell|") + command + " not found");
  }
}

}  // namespace
