#pragma once
#include <chrono>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/app_context.hpp"
#include "framework/core/scopes/app_paths.hpp"
#include "framework/core/backend.hpp"
#include "framework/core/event_loop.hpp"
#include "framework/core/scopes/fs_scope.hpp"
#include "framework/core/bridge/invocation.hpp"
#include "framework/core/util/json.hpp"
#include "framework/core/scopes/picked_paths.hpp"
#include "framework/core/plugin.hpp"
#include "framework/core/run_event.hpp"
#include "framework/core/state_registry.hpp"
#include "framework/core/process/task_runner.hpp"
#include "framework/core/window.hpp"

namespace fw {

class App;
using SetupHook = std::function<void(App&)>;
using InvokeHandler = std::function<bool(App&, const InvocationPtr&)>;
/// `window` is the label of the window whose page said hello (PageLoaded), empty for the others.
using RunEventHandler = std::function<void(App&, RunEvent, const std::string& window)>;

/// The application could not start: its windows or its backend failed. The text is the line to
/// print.
class StartupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A running application: its windows, plug-ins, state objects, scopes and event loop.
class App {
 public:
  /// How long the loop waits at exit for the plug-ins to let go (Plugin::exit), and the running
  /// tasks to return once asked to stop.
  static constexpr std::chrono::seconds kPluginExitWait{2};

  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  EventLoop& loop() { return loop_; }
  const AppContext& context() const { return context_; }
  const AppPaths& paths() const { return paths_; }
  FsScope& fs_scope() { return fs_scope_; }
  /// The scope of one window's file commands: its own when one was given, else the application's.
  FsScope& fs_scope(const std::string& window_label);
  /// Before the window's first call. A window that only needs a corner of the disk gets that.
  void set_window_fs_scope(const std::string& window_label, std::unique_ptr<FsScope> scope);
  /// What each window's dialogs picked during this run.
  PickedPaths& picked_paths() { return picked_paths_; }
  /// The resolved paths the program's own file commands never reach (its folder, its sidecars'
  /// targets, the web view's storage), taken once on first use.
  const std::vector<std::filesystem::path>& unreachable_paths();
  TaskRunner& tasks() { return tasks_; }
  Backend& backend() { return *backend_; }
  const std::vector<std::string>& arguments() const { return arguments_; }

  template <class T>
  T& state() const { return states_.get<T>(); }
  const StateRegistry& states() const { return states_; }

  Plugin* plugin(const std::string& name) const;
  const std::vector<std::unique_ptr<Plugin>>& plugins() const { return plugins_; }

  /// Loop thread. Creates a window and its native side; throws Error if the label is taken.
  std::shared_ptr<Window> create_window(WindowConfig config);
  /// Any thread.
  std::shared_ptr<Window> window(const std::string& label) const;
  std::vector<std::shared_ptr<Window>> windows() const;
  /// Loop thread. Closes and forgets a window; the application exits after its last window.
  void close_window(const std::string& label);

  /// Any thread. An event to every window, the sender included.
  void emit(const std::string& event, const Json& payload);
  /// Any thread. An event to one window; false when no window has that label.
  bool emit_to(const std::string& label, const std::string& event, const Json& payload);

  /// Loop thread. A text the page's bridge posted through `transport` of `window`.
  void handle_page_message(const std::shared_ptr<Window>& window, Transport* transport, const std::string& text);
  /// Loop thread. A call the bridge posted as one binary frame (large byte arguments travel
  /// raw). Throws Error "Reading the page frame failed: …" for a frame that is not one.
  void handle_page_frame(const std::shared_ptr<Window>& window, Transport* transport,
                         std::span<const std::uint8_t> frame);
  /// The same, taking the frame's buffer over for its last byte argument (no copy of it).
  void handle_page_frame(const std::shared_ptr<Window>& window, Transport* transport,
                         std::vector<std::uint8_t>&& frame);
  /// Loop thread. Routes a call to its plug-in or to the application's own handler.
  void dispatch(const InvocationPtr& call);

  /// Any thread. Ends the loop: the exit event, then clean-up; run() then returns `code`.
  void exit(int code);
  /// Any thread. Exits as above and then replaces the process with a new start of the program.
  void restart();

  /// Runs the loop until exit, then waits for the running tasks up to the exit bound. Returns the
  /// exit code (a restart never returns). Throws StartupError when the windows could not be
  /// created or the backend could not accept, once the loop has ended.
  int run(RunEventHandler on_event);

  /// After run(): the tasks that had not returned within the exit bound. While any runs, the
  /// application must not be destroyed (its caller ends the process instead).
  const std::vector<std::string>& unfinished_tasks() const { return unfinished_tasks_; }

 private:
  friend class AppBuilder;
  App(AppContext context, std::unique_ptr<Backend> backend, std::vector<std::string> arguments);
  void on_ready();
  void finish_exit();
  void exit_plugins();
  void handle_message(const std::shared_ptr<Window>& window, Transport* transport, Json message);

  EventLoop loop_;
  AppContext context_;
  AppPaths paths_;
  FsScope fs_scope_;
  std::mutex window_scopes_mutex_;
  std::map<std::string, std::unique_ptr<FsScope>, std::less<>> window_scopes_;
  PickedPaths picked_paths_;
  std::once_flag unreachable_once_;
  std::vector<std::filesystem::path> unreachable_;
  StateRegistry states_;
  TaskRunner tasks_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  SetupHook setup_;
  InvokeHandler invoke_handler_;
  RunEventHandler on_event_;
  std::unique_ptr<Backend> backend_;
  std::vector<std::string> arguments_;

  mutable std::mutex windows_mutex_;
  std::map<std::string, std::shared_ptr<Window>> windows_;

  std::mutex exit_mutex_;
  std::chrono::steady_clock::time_point exit_deadline_{};
  std::vector<std::string> unfinished_tasks_;
  std::optional<std::string> startup_failure_;
  bool exiting_ = false;
  bool restart_ = false;
  int exit_code_ = 0;
};

/// Collects plug-ins, hooks and state objects, then builds the application.
class AppBuilder {
 public:
  AppBuilder() = default;
  /// Plug-ins are initialised in the order they are added.
  AppBuilder& plugin(std::unique_ptr<Plugin> plugin);
  /// One setup hook; a later one replaces the earlier. Called once, when the loop is ready, after
  /// the configured windows exist and before any page call is handled.
  AppBuilder& setup(SetupHook hook);
  /// Throws Error when a state of the same type is already managed.
  template <class T>
  AppBuilder& manage(std::shared_ptr<T> state) {
    states_.manage<T>(std::move(state));
    return *this;
  }
  /// One handler of the application's own commands; a later one replaces the earlier.
  AppBuilder& invoke_handler(InvokeHandler handler);
  AppBuilder& arguments(std::vector<std::string> argv);

  /// Creates the application and initialises the plug-ins in registration order. Throws Error
  /// "Building the application failed: <cause>" when a plug-in or the backend fails.
  std::unique_ptr<App> build(AppContext context, std::unique_ptr<Backend> backend);

  std::size_t plugin_count() const { return plugins_.size(); }

 private:
  std::vector<std::unique_ptr<Plugin>> plugins_;
  SetupHook setup_;
  InvokeHandler invoke_handler_;
  StateRegistry states_;
  std::vector<std::string> arguments_;
};

}  // namespace fw
