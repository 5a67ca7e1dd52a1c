#include "lib/run.hpp"

#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/app.hpp"
#include "framework/core/util/error.hpp"
#include "framework/core/net/https_client.hpp"
#include "framework/plugins/app_plugin.hpp"
#include "framework/plugins/dialog/dialog_plugin.hpp"
#include "framework/plugins/event_plugin.hpp"
#include "framework/plugins/fs/fs_plugin.hpp"
#include "framework/plugins/opener/opener_plugin.hpp"
#include "framework/plugins/path_plugin.hpp"
#include "framework/plugins/shell_plugin.hpp"
#include "framework/plugins/sql/sql_plugin.hpp"
#include "framework/plugins/window/window_plugin.hpp"
#include "lib/app_config.hpp"
#include "lib/command_line_help.hpp"
#include "lib/program_modules.hpp"
#include "lib/dispatcher.hpp"
#include "lib/page_assets.hpp"
#include "lib/permissions/configured_scopes.hpp"
#include "lib/permissions/resolved_grants.hpp"
#include "lib/project_storage_scope.hpp"
#include "lib/run_events.hpp"
#include "lib/test_hooks.hpp"

namespace velmora {

namespace {

constexpr std::size_t kContextStackBytes = 8 * 1024 * 1024;

constexpr int kStartFailed = 101;

int fail_start(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  return kStartFailed;
}

/// A start-up failure; run() prints it and ends with status 101.
struct StartFailure {
  std::string line;
};

struct ContextJob {
  fw::AssetTable assets;
  std::optional<fw::AppContext> context;
  std::string failure;
};

void* build_context_thread(void* data) {
  auto* job = static_cast<ContextJob*>(data);
  try {
    test_hook_in_build_context();
    job->context = build_context(std::move(job->assets));
    apply_test_context_hooks(*job->context);
  } catch (const std::exception& e) {
    job->failure = std::string("the generated application context panicked during creation: ") + e.what();
  } catch (...) {
    job->failure = "the generated application context panicked during creation";
  }
  return nullptr;
}

// The built-in configuration is assembled on a thread of its own with a large stack.
fw::AppContext build_context_on_own_thread(fw::AssetTable assets) {
  ContextJob job{std::move(assets), std::nullopt, {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStackBytes);
  pthread_t thread;
  int created = pthread_create(&thread, &attr, &build_context_thread, &job);
  pthread_attr_destroy(&attr);
  if (created != 0) throw StartFailure{"unable to create thread with 8MiB stack"};
  pthread_setname_np(thread, "app-context");
  pthread_join(thread, nullptr);
  if (!job.context) throw StartFailure{job.failure};
  return std::move(*job.context);
}

// Tasks that did not return within the exit bound may be inside a transfer or a write: nothing
// may be destroyed under them, so the process ends here without the libraries' exit handlers.
[[noreturn]] void end_under_running_tasks(const std::vector<std::string>& tasks, int code) {
  std::string names;
  for (const auto& name : tasks) names += (names.empty() ? "" : ", ") + name;
  std::fprintf(stderr, "Exiting without clean-up: %zu task(s) still running after %lld s: %s\n", tasks.size(),
               static_cast<long long>(fw::App::kPluginExitWait.count()), names.c_str());
  std::fflush(nullptr);
  std::_Exit(code);
}

void raise_descriptor_limit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

int run(int argc, char** argv, const BackendFactory& make_backend) {
  // A peer that closes a socket must never kill the process.
  ::signal(SIGPIPE, SIG_IGN);
  // Large buffers (file replies, frames) always get pages of their own, handed back to the
  // system when freed: with the allocator's sliding threshold, a page that dropped hundreds of
  // MB of unread replies left them in the heap for the rest of a long session.
  ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);

  std::vector<std::string> arguments(argv, argv + argc);
  if (auto text = command_line_help(arguments)) {
    std::fputs(text->c_str(), stdout);
    return 0;
  }
  fw::BackendOptions options;
  try {
    options = fw::parse_backend_options(arguments);
  } catch (const std::exception& e) {
    return fail_start(e.what());
  }
  apply_test_backend_hooks(options);
  if (const char* devtools = std::getenv("VELMORA3_DEVTOOLS")) options.devtools = std::string_view(devtools) == "1";
  // Many connections, databases and files at once must not run out of descriptors.
  raise_descriptor_limit();
  fw::https_client_init();

  fw::AppBuilder builder;
  builder.plugin(std::make_unique<fw::AppPlugin>());
  builder.plugin(std::make_unique<fw::EventPlugin>(std::vector<std::string>{kVideoWindowLabel},
                                                   std::vector<std::string>{kVideoWindowReadyEvent}));
  builder.plugin(std::make_unique<fw::WindowPlugin>());
  builder.plugin(std::make_unique<fw::OpenerPlugin>(configured_url_scope(), options.test_opener_log));
  builder.plugin(std::make_unique<fw::SqlPlugin>());
  builder.plugin(std::make_unique<fw::FsPlugin>());
  builder.plugin(std::make_unique<fw::DialogPlugin>());
  builder.plugin(std::make_unique<fw::ShellPlugin>(fw::ProgramScope({{"binaries/ffmpeg", true, std::nullopt}})));
  builder.plugin(std::make_unique<fw::PathPlugin>());
  builder.setup(&setup_hook);
  install_program_modules(builder);
  builder.invoke_handler(&app_invoke_handler);
  builder.arguments(arguments);

  std::unique_ptr<fw::App> app;
  try {
    fw::AppContext context = build_context_on_own_thread(page_asset_table());
    app = builder.build(std::move(context), make_backend(options));
    apply_configured_scopes(*app);
  } catch (const StartFailure& failure) {
    return fail_start(failure.line);
  } catch (const std::exception& e) {
    return fail_start(e.what());
  }
  int code;
  try {
    code = app->run(&on_run_event);
  } catch (const fw::StartupError& e) {
    code = fail_start(e.what());
  }
  if (!app->unfinished_tasks().empty()) end_under_running_tasks(app->unfinished_tasks(), code);
  app.reset();
  std::fflush(nullptr);
  return code;
}

}  // namespace velmora
