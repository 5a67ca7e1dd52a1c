#include "lib/run.hpp"

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/app.hpp"
#include "framework/core/error.hpp"
#include "framework/core/https_client.hpp"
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
#include "lib/commands/program_commands.hpp"
#include "lib/dispatcher.hpp"
#include "lib/page_assets.hpp"
#include "lib/permissions/configured_scopes.hpp"
#include "lib/permissions/resolved_grants.hpp"
#include "lib/project_storage_scope.hpp"
#include "lib/run_events.hpp"
#include "lib/test_hooks.hpp"
#include "udp/udp_receiver_state.hpp"
#include "updates/update_state.hpp"
#include "video/process/video_process_state.hpp"

namespace velmora {

namespace {

constexpr std::size_t kContextStackBytes = 8 * 1024 * 1024;

[[noreturn]] void fatal(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  std::_Exit(101);
}

struct ContextJob {
  fw::AssetTable assets;
  std::optional<fw::AppContext> context;
};

void* build_context_thread(void* data) {
  auto* job = static_cast<ContextJob*>(data);
  try {
    test_hook_in_build_context();
    job->context = build_context(std::move(job->assets));
  } catch (const std::exception& e) {
    fatal(std::string("the generated application context panicked during creation: ") + e.what());
  } catch (...) {
    fatal("the generated application context panicked during creation");
  }
  return nullptr;
}

// The built-in configuration is assembled on a thread of its own with a large stack.
fw::AppContext build_context_on_own_thread(fw::AssetTable assets) {
  ContextJob job{std::move(assets), std::nullopt};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStackBytes);
  pthread_t thread;
  int created = pthread_create(&thread, &attr, &build_context_thread, &job);
  pthread_attr_destroy(&attr);
  if (created != 0) fatal("unable to create thread with 8MiB stack");
  pthread_setname_np(thread, "app-context");
  pthread_join(thread, nullptr);
  return std::move(*job.context);
}

}  // namespace

int run(int argc, char** argv, const BackendFactory& make_backend) {
  // A peer that closes a socket must never kill the process.
  ::signal(SIGPIPE, SIG_IGN);

  std::vector<std::string> arguments(argv, argv + argc);
  if (auto text = command_line_help(arguments)) {
    std::fputs(text->c_str(), stdout);
    return 0;
  }
  fw::BackendOptions options;
  try {
    options = fw::parse_backend_options(arguments);
  } catch (const std::exception& e) {
    fatal(e.what());
  }
  apply_test_backend_hooks(options);
  fw::https_client_init();

  fw::AppBuilder builder;
  builder.plugin(std::make_unique<fw::AppPlugin>());
  builder.plugin(std::make_unique<fw::EventPlugin>(std::vector<std::string>{kVideoWindowLabel}));
  builder.plugin(std::make_unique<fw::WindowPlugin>());
  builder.plugin(std::make_unique<fw::OpenerPlugin>(configured_url_scope(), options.test_opener_log));
  builder.plugin(std::make_unique<fw::SqlPlugin>());
  builder.plugin(std::make_unique<fw::FsPlugin>());
  builder.plugin(std::make_unique<fw::DialogPlugin>());
  builder.plugin(std::make_unique<fw::ShellPlugin>(fw::ProgramScope({{"binaries/ffmpeg", true, std::nullopt}})));
  builder.plugin(std::make_unique<fw::PathPlugin>());
  builder.setup(&setup_hook);
  builder.manage(std::make_shared<UdpReceiverState>());
  builder.manage(std::make_shared<VideoProcessState>());
  builder.manage(std::make_shared<UpdateState>());
  builder.manage(make_program_commands());
  builder.invoke_handler(&app_invoke_handler);
  builder.arguments(arguments);

  fw::AppContext context = build_context_on_own_thread(page_asset_table());

  std::unique_ptr<fw::App> app;
  try {
    app = builder.build(std::move(context), make_backend(options));
    apply_configured_scopes(*app);
  } catch (const std::exception& e) {
    fatal(e.what());
  }
  int code = app->run(&on_run_event);
  // Task threads outlive the loop (fw::TaskRunner says why): the application stays and the
  // libraries' exit handlers do not run, since OpenSSL's would free locks a transfer is using.
  app.release();
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace velmora
