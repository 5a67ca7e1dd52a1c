#include "framework/plugins/shell_plugin.hpp"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <thread>

#include "framework/core/app.hpp"
#include "support/recording_backend.hpp"

namespace {

using namespace std::chrono_literals;

const fw::ProgramScope kConfiguredScope({{"binaries/ffmpeg", true, std::nullopt}});
const std::vector<std::string> kConfiguredBundle = {"binaries/ffmpeg"};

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
  auto backend = std::make_unique<test::RecordingBackend>();
  auto* recording = backend.get();
  fw::AppBuilder builder;
  builder.plugin(std::make_unique<fw::ShellPlugin>(scope));
  builder.setup([&](fw::App& app) {
    for (std::size_t i = 0; i < calls.size(); ++i) {
      fw::Json message = {{"id", i + 1}, {"cmd", "plugin:shell|" + command}, {"args", calls[i]}};
      app.handle_page_message(app.window("main"), nullptr, message.dump());
    }
  });
  auto app = builder.build(context_with(external_bin), std::move(backend));
  std::thread watchdog([&] {
    // The window exists only once the loop runs.
    auto replied = [&] {
      auto main = app->window("main");
      return main && main->next_seq() >= calls.size();
    };
    for (auto until = std::chrono::steady_clock::now() + 30s; !replied() && std::chrono::steady_clock::now() < until;)
      std::this_thread::sleep_for(10ms);
    // Posted after the last reply's flush, so that flush runs first.
    app->loop().post([&] { app->exit(0); });
  });
  app->run(nullptr);
  watchdog.join();
  auto items = recording->transport(0).items;
  std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a["id"] < b["id"]; });
  EXPECT_EQ(items.size(), calls.size());
  return items;
}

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
  ASSERT_EQ(replies.size(), cases.size());
  for (std::size_t i = 0; i < replies.size(); ++i) {
    SCOPED_TRACE(cases[i].args.dump());
    EXPECT_EQ(error_of(replies[i]), cases[i].error);
  }
}

TEST(ShellExecute, RunsTheFfmpegSidecarWithAnyArguments) {
  const fw::Json sidecar = {{"sidecar", true}};
  auto replies = call_shell(
      kConfiguredScope, kConfiguredBundle, "execute",
      {{{"program", "binaries/ffmpeg"}, {"args", {"-hide_banner", "-version"}}, {"options", sidecar}},
       {{"program", "binaries/ffmpeg"},
        {"args", {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i", "color=c=black:s=32x32:r=1", "-frames:v",
                  "1", "-f", "null", "-"}},
        {"options", sidecar}},
       {{"program", "binaries/ffmpeg"}, {"args", {"-hide_banner", "-i", "/nonexistent/input.mp4"}}, {"options", sidecar}}});
  ASSERT_EQ(replies.size(), 3u);
  for (const auto& reply : replies) ASSERT_TRUE(reply["ok"]) << reply.dump();

  const auto& version = replies[0]["value"];
  EXPECT_EQ(version["code"], 0);
  EXPECT_EQ(version["stdout"].get<std::string>().rfind("ffmpeg version ", 0), 0u);
  EXPECT_EQ(replies[1]["value"]["code"], 0) << replies[1].dump();
  const auto& failed = replies[2]["value"];
  EXPECT_NE(failed["code"], 0);
  EXPECT_NE(failed["stderr"].get<std::string>().find("No such file or directory"), std::string::npos);
}

TEST(ShellExecute, RefusesProgramsTheScopeDoesNotGrant) {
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

TEST(ShellExecute, RefusesASidecarTheBundleDoesNotShip) {
  const struct {
    const char* name;
    fw::ProgramScope scope;
    std::vector<std::string> external_bin;
    const char* program;
    const char* error;
  } cases[] = {
      {"granted but not in externalBin", kConfiguredScope, {}, "binaries/ffmpeg",
       "Starting the sidecar binaries/ffmpeg failed: it is not in the bundle's externalBin list"},
      {"named but missing beside the program", fw::ProgramScope({{"binaries/missing-tool", true, std::nullopt}}),
       {"binaries/missing-tool"}, "binaries/missing-tool",
       "Starting the sidecar binaries/missing-tool failed: No such file or directory (os error 2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto replies = call_shell(c.scope, c.external_bin, "execute",
                              {{{"program", c.program}, {"options", {{"sidecar", true}}}}});
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(error_of(replies[0]), c.error);
  }
}

TEST(ShellExecute, AnswersStatusAndOutputsInThatOrder) {
  const struct {
    std::vector<std::string> args;
    const char* reply;
  } cases[] = {
      {{"-c", "printf out; printf err >&2; exit 3"}, R"({"code":3,"signal":null,"stdout":"out","stderr":"err"})"},
      {{"-c", "printf partial; kill -9 $$"}, R"({"code":null,"signal":9,"stdout":"partial","stderr":""})"},
      // Output that is not UTF-8 still crosses as text.
      {{"-c", "printf '\\377ok'"}, R"({"code":0,"signal":null,"stdout":"�ok","stderr":""})"},
      {{"-c", "pwd"}, R"({"code":0,"signal":null,"stdout":"/tmp\n","stderr":""})"},
  };
  std::vector<fw::ProgramGrant> grants;
  std::vector<fw::Json> calls;
  for (const auto& c : cases) {
    grants.push_back({"/bin/sh", false, c.args});
    calls.push_back({{"program", "/bin/sh"}, {"args", c.args}, {"options", {{"cwd", "/tmp"}}}});
  }
  auto replies = call_shell(fw::ProgramScope(grants), {}, "execute", calls);
  ASSERT_EQ(replies.size(), std::size(cases));
  for (std::size_t i = 0; i < replies.size(); ++i) {
    SCOPED_TRACE(cases[i].args[1]);
    ASSERT_TRUE(replies[i]["ok"]) << replies[i].dump();
    EXPECT_EQ(replies[i]["value"].dump(), cases[i].reply);
  }
}

TEST(ShellExecute, RejectsMalformedArguments) {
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
  for (const char* command : {"open", "spawn", "kill", "stdin_write", "Execute", "execute "}) {
    SCOPED_TRACE(command);
    auto replies = call_shell(kConfiguredScope, kConfiguredBundle, command, {{{"program", "binaries/ffmpeg"}}});
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(error_of(replies[0]), std::string("Command plugin:shell|") + command + " not found");
  }
}

// Children of this process running `command`.
std::vector<pid_t> children_running(const std::string& command) {
  std::vector<pid_t> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    auto open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    if (parent == ::getpid() && line.substr(open + 1, close - open - 1) == command) found.push_back(std::stoi(line));
  }
  return found;
}

bool eventually(const std::function<bool()>& condition) {
  for (auto until = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < until;) {
    if (condition()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return condition();
}

TEST(ShellPlugin, ProgramsStillRunningDieWithThePlugin) {
  ASSERT_TRUE(children_running("sleep").empty());
  auto backend = std::make_unique<test::RecordingBackend>();
  auto* recording = backend.get();
  fw::AppBuilder builder;
  builder.plugin(std::make_unique<fw::ShellPlugin>(fw::ProgramScope({{"/bin/sleep", false, std::nullopt}})));
  builder.setup([](fw::App& app) {
    app.handle_page_message(app.window("main"), nullptr,
                            R"({"id":1,"cmd":"plugin:shell|execute","args":{"program":"/bin/sleep","args":["30"]}})");
  });
  auto app = builder.build(context_with({}), std::move(backend));
  std::thread watchdog([&] {
    bool started = eventually([] { return !children_running("sleep").empty(); });
    app->loop().post([&] {
      // The reply then finds no page: the task outlives the application.
      app->window("main")->disconnect(&recording->transport(0));
      app->exit(0);
    });
    EXPECT_TRUE(started);
  });
  app->run(nullptr);
  watchdog.join();
  app.reset();
  EXPECT_TRUE(eventually([] { return children_running("sleep").empty(); }));
}

}  // namespace
