#include "framework/core/app.hpp"

#include <signal.h>
#include <linux/close_range.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "framework/core/util/error.hpp"
#include "framework/core/bridge/page_frame_reader.hpp"
#include "framework/core/bridge/page_message_reader.hpp"
#include "framework/core/scopes/path_confinement.hpp"

#include <glib-unix.h>

namespace fw {

App::App(AppContext context, std::unique_ptr<Backend> backend, std::vector<std::string> arguments)
    : context_(std::move(context)),
      paths_(AppPaths::from_environment(context_.app_config.identifier, executable_dir())),
      backend_(std::move(backend)),
      arguments_(std::move(arguments)) {}

App::~App() = default;

Plugin* App::plugin(const std::string& name) const {
  for (const auto& plugin : plugins_)
    if (plugin->name() == name) return plugin.get();
  return nullptr;
}

std::shared_ptr<Window> App::create_window(WindowConfig config) {
  auto window = std::make_shared<Window>(std::move(config), loop_);
  {
    std::scoped_lock lock(windows_mutex_);
    if (!windows_.try_emplace(window->label(), window).second)
      throw Error("Creating the window failed: a window labelled \"" + window->label() + "\" already exists");
  }
  try {
    backend_->open_window(*this, window);
  } catch (...) {
    std::scoped_lock lock(windows_mutex_);
    windows_.erase(window->label());
    throw;
  }
  return window;
}

std::shared_ptr<Window> App::window(const std::string& label) const {
  std::scoped_lock lock(windows_mutex_);
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<Window>> App::windows() const {
  std::scoped_lock lock(windows_mutex_);
  std::vector<std::shared_ptr<Window>> list;
  for (const auto& [label, window] : windows_) list.push_back(window);
  return list;
}

void App::close_window(const std::string& label) {
  auto window = this->window(label);
  if (!window) return;
  backend_->close_window(*this, window);
  window->shut();
  bool last;
  {
    std::scoped_lock lock(windows_mutex_);
    windows_.erase(label);
    last = windows_.empty();
  }
  if (last) exit(0);
}

void App::emit(const std::string& event, const Json& payload) {
  Json item;
  item["event"] = event;
  item["payload"] = payload;
  for (const auto& window : windows()) window->send(item);
}

bool App::emit_to(const std::string& label, const std::string& event, const Json& payload) {
  auto window = this->window(label);
  if (!window) return false;
  Json item;
  item["event"] = event;
  item["payload"] = payload;
  window->send(item);
  return true;
}

void App::handle_page_message(const std::shared_ptr<Window>& window, Transport* transport, const std::string& text) {
  // Multi-megabyte byte arrays arrive as byte nodes instead of trees of millions of numbers.
  Json message;
  try {
    message = read_page_message(text);
  } catch (const Error& e) {
    // A call whose id can still be read (a lone surrogate in a text, say) hears why; anything
    // else is not our bridge speaking and gets no answer.
    if (auto id = leading_message_id(text))
      std::make_shared<Invocation>(window, *id, std::string(), Json::object())->reject(e.what());
    return;
  }
  handle_message(window, transport, std::move(message));
}

void App::handle_page_frame(const std::shared_ptr<Window>& window, Transport* transport,
                            std::span<const std::uint8_t> frame) {
  Json message = read_page_frame(frame);  // a broken frame is the poster's to hear about
  if (message.contains("hello")) throw Error("Reading the page frame failed: the handshake is never a frame");
  handle_message(window, transport, std::move(message));
}

void App::handle_page_frame(const std::shared_ptr<Window>& window, Transport* transport,
                            std::vector<std::uint8_t>&& frame) {
  Json message = read_page_frame(std::move(frame));
  if (message.contains("hello")) throw Error("Reading the page frame failed: the handshake is never a frame");
  handle_message(window, transport, std::move(message));
}

void App::handle_message(const std::shared_ptr<Window>& window, Transport* transport, Json message) {
  if (!message.is_object()) return;
  if (message.contains("hello")) {
    window->connect(transport);
    // A reload, or the backend's reload after its web process died: whatever the old page ran is
    // nobody's any more.
    if (on_event_) on_event_(*this, RunEvent::PageLoaded, window->label());
    return;
  }
  if (auto ack = message.find("ack"); ack != message.end()) {
    if (ack->is_number_unsigned()) window->acknowledge(transport, ack->get<std::uint64_t>());
    return;
  }
  auto id = message.find("id");
  auto cmd = message.find("cmd");
  if (id == message.end() || !id->is_number_unsigned()) return;
  std::string name = cmd != message.end() && cmd->is_string() ? cmd->get<std::string>() : "";
  Json args = Json::object();
  bool args_ok = true;
  if (auto found = message.find("args"); found != message.end() && !found->is_null()) {
    if (found->is_object()) args = std::move(*found);
    else args_ok = false;
  }
  // Byte arrays stay byte nodes for plug-ins too: an 80 MB write never becomes a tree of numbers.
  auto call = std::make_shared<Invocation>(window, id->get<std::uint64_t>(), std::move(name), std::move(args));
  if (!args_ok) {
    call->reject("invalid args for command `" + call->command() + "`: the arguments must be an object");
    return;
  }
  dispatch(call);
}

void App::dispatch(const InvocationPtr& call) {
  const std::string& name = call->command();
  try {
    constexpr std::string_view prefix = "plugin:";
    if (name.compare(0, prefix.size(), prefix) == 0) {
      auto bar = name.find('|', prefix.size());
      if (bar != std::string::npos) {
        std::string plugin_name = name.substr(prefix.size(), bar - prefix.size());
        std::string command = name.substr(bar + 1);
        if (context_.permission_authority) {
          if (auto refusal = context_.permission_authority->refusal(call->window_label(), plugin_name, command)) {
            call->reject(*refusal);
            return;
          }
        }
        if (Plugin* plugin = this->plugin(plugin_name); plugin && plugin->handle(*this, command, call)) return;
      }
    } else if (invoke_handler_ && invoke_handler_(*this, call)) {
      return;
    }
    call->reject("Command " + name + " not found");
  } catch (const std::exception& e) {
    call->reject(e.what());
  }
}

void App::exit(int code) {
  {
    std::scoped_lock lock(exit_mutex_);
    if (exiting_) return;
    exiting_ = true;
    exit_code_ = code;
  }
  loop_.post([this] { finish_exit(); });
}

void App::restart() {
  {
    std::scoped_lock lock(exit_mutex_);
    restart_ = true;
  }
  exit(0);
}

void App::finish_exit() {
  if (on_event_) on_event_(*this, RunEvent::ExitRequested, {});
  // The application's exit handling comes first, then the framework's own clean-up.
  if (on_event_) on_event_(*this, RunEvent::Exit, {});
  for (const auto& window : windows()) {
    backend_->close_window(*this, window);
    window->shut();
  }
  {
    std::scoped_lock lock(windows_mutex_);
    windows_.clear();
  }
  backend_->shutdown(*this);
  exit_plugins();
}

// The loop ends once every plug-in has let go (a database finishing its queued statements), or
// after kPluginExitWait; it keeps turning meanwhile, so that waiting blocks nothing.
void App::exit_plugins() {
  struct Waiting {
    std::size_t left;
    bool quit = false;
  };
  auto waiting = std::make_shared<Waiting>(Waiting{plugins_.size() + 1});
  // Tasks are asked to stop now and get the same bound, counted from here (run() waits for them).
  exit_deadline_ = std::chrono::steady_clock::now() + kPluginExitWait;
  tasks_.request_stop();
  // Once quit, nothing of this application is touched: late answers may come after it is gone.
  auto quit = [this, waiting] {
    if (waiting->quit) return;
    waiting->quit = true;
    loop_.quit();
  };
  auto one_done = [waiting, quit] {
    if (--waiting->left == 0) quit();
  };
  loop_.post_after(std::chrono::duration_cast<std::chrono::milliseconds>(kPluginExitWait), quit);
  for (const auto& plugin : plugins_) {
    try {
      plugin->exit(*this, one_done);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "Ending the %s plug-in failed: %s\n", plugin->name().c_str(), e.what());
      one_done();
    }
  }
  one_done();
}

// A start-up failure ends the run through the normal exit; run() then reports it to its caller.
void App::on_ready() {
  if (on_event_) on_event_(*this, RunEvent::Ready, {});
  try {
    for (const auto& config : context_.app_config.windows)
      if (config.create) create_window(config);
  } catch (const std::exception& e) {
    startup_failure_ = std::string("Creating the windows failed: ") + e.what();
    exit(101);
    return;
  }
  if (setup_) setup_(*this);
  try {
    backend_->accept(*this);
  } catch (const std::exception& e) {
    startup_failure_ = e.what();
    exit(101);
  }
}

int App::run(RunEventHandler on_event) {
  on_event_ = std::move(on_event);
  // A terminated program still runs its exit handling (the encoder is stopped, files finished).
  auto on_signal = [](gpointer data) -> gboolean {
    static_cast<App*>(data)->exit(0);
    return G_SOURCE_CONTINUE;
  };
  guint term = g_unix_signal_add(SIGTERM, on_signal, this);
  guint intr = g_unix_signal_add(SIGINT, on_signal, this);
  loop_.post([this] { on_ready(); });
  loop_.run();
  g_source_remove(term);
  g_source_remove(intr);
  if (exit_deadline_ == std::chrono::steady_clock::time_point{}) {
    exit_deadline_ = std::chrono::steady_clock::now() + kPluginExitWait;
    tasks_.request_stop();
  }
  unfinished_tasks_ = tasks_.wait_for_running(exit_deadline_);
  if (startup_failure_) throw StartupError(*startup_failure_);
  bool restart;
  int code;
  {
    std::scoped_lock lock(exit_mutex_);
    restart = restart_;
    code = exit_code_;
  }
  if (restart && !arguments_.empty()) {
    std::vector<char*> argv;
    for (auto& arg : arguments_) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The path the program was started by, not /proc/self/exe: an installed update switches the
    // installation link, and the new start must come from it. Nothing of ours survives the exec.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    const std::string& started_as = arguments_.front();
    ::execv(started_as.find('/') != std::string::npos ? started_as.c_str() : "/proc/self/exe", argv.data());
    std::fprintf(stderr, "Restarting the program failed: %s\n", std::strerror(errno));
    return 101;
  }
  return code;
}

AppBuilder& AppBuilder::plugin(std::unique_ptr<Plugin> plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}

AppBuilder& AppBuilder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

AppBuilder& AppBuilder::invoke_handler(InvokeHandler handler) {
  invoke_handler_ = std::move(handler);
  return *this;
}

AppBuilder& AppBuilder::arguments(std::vector<std::string> argv) {
  arguments_ = std::move(argv);
  return *this;
}

std::unique_ptr<App> AppBuilder::build(AppContext context, std::unique_ptr<Backend> backend) {
  if (!backend) throw Error("Building the application failed: no backend to show the pages");
  std::unique_ptr<App> app(new App(std::move(context), std::move(backend), std::move(arguments_)));
  app->plugins_ = std::move(plugins_);
  app->setup_ = std::move(setup_);
  app->invoke_handler_ = std::move(invoke_handler_);
  app->states_ = std::move(states_);
  try {
    app->backend_->initialize(*app);
    for (const auto& plugin : app->plugins_) plugin->initialize(*app);
  } catch (const std::exception& e) {
    throw Error(std::string("Building the application failed: ") + e.what());
  }
  return app;
}

const std::vector<std::filesystem::path>& App::unreachable_paths() {
  std::call_once(unreachable_once_, [this] { unreachable_ = never_reached(paths_, context_.app_config.bundle); });
  return unreachable_;
}

}  // namespace fw
