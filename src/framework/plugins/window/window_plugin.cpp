/*
 * Answers the window commands a page sends, acting on the window the call came from.
 * get_all_windows is settled first, since it needs no window controls; other names are checked
 * against a fixed list, and an unlisted one returns false with the call unanswered. For a listed
 * command the calling window's controls are fetched, then one branch of the chain acts and
 * resolves the call.
 */
#include "framework/plugins/window/window_plugin.hpp"

#include <algorithm>
#include <iterator>

#include "framework/core/app.hpp"
#include "framework/core/bridge/arg_reader.hpp"
#include "framework/core/util/error.hpp"

namespace fw {

namespace {

std::optional<WindowTheme> read_theme(const Json& json) {
  const ArgReader args(json, "set_theme");
  const Json* theme = args.given("theme");
  if (!theme) return std::nullopt;
  if (theme->is_string()) {
    if (*theme == "dark") return WindowTheme::Dark;
    if (*theme == "light") return WindowTheme::Light;
  }
  // Reached by a string other than the two names, such as "blue", and by a value of another type,
  // such as 5.
  args.refuse("theme", "expected \"dark\", \"light\" or null, not " + theme->dump());
}

const char* theme_name(WindowTheme theme) { return theme == WindowTheme::Dark ? "dark" : "light"; }

}  // namespace

bool WindowPlugin::handle(App& app, const std::string& command, const InvocationPtr& call) {
  // Asks about the application, not the calling window: a window counts once its page is open.
  if (command == "get_all_windows") {
    Json labels = Json::array();
    for (const auto& window : app.windows())
      if (window->connected()) labels.push_back(window->label());
    call->resolve(std::move(labels));
    return true;
  }
  static const char* const kCommands[] = {"close",        "minimize",     "toggle_maximize", "start_dragging",
                                          "is_maximized", "is_minimized", "set_theme",       "theme"};
  // The list and the chain below must agree: the chain's last branch answers with the theme
  // without testing the name, so a command listed here without a branch of its own would get that
  // reply.
  if (std::find(std::begin(kCommands), std::end(kCommands), command) == std::end(kCommands)) return false;

  const auto& window = call->window();
  WindowControls* controls = window->controls();
  // Thrown before the chain starts, so no branch has to test the pointer.
  if (!controls) throw Error("Controlling the window failed: the window \"" + window->label() + "\" is not shown");

  if (command == "close") {
    // Answered first: the reply is then flushed before the window and its page go away.
    call->resolve(nullptr);
    if (!window->hand_close_to_page()) controls->close();
  } else if (command == "minimize") {
    controls->minimize();
    call->resolve(nullptr);
  } else if (command == "toggle_maximize") {
    controls->toggle_maximize();
    call->resolve(nullptr);
  } else if (command == "start_dragging") {
    controls->start_dragging();
    call->resolve(nullptr);
  } else if (command == "is_maximized") {
    call->resolve(controls->is_maximized());
  } else if (command == "is_minimized") {
    call->resolve(controls->is_minimized());
  } else if (command == "set_theme") {
    controls->set_theme(read_theme(call->args()));
    call->resolve(nullptr);
  } else {
    call->resolve(theme_name(controls->theme()));
  }
  return true;
}

}  // namespace fw
