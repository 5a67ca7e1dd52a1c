#pragma once
#include "framework/core/plugin.hpp"

namespace fw {

/// "plugin:window|…": the calling window's own controls, for a page that draws its own title bar.
/// A call always acts on the window it came from; a label in the arguments is never read, so one
/// page cannot move or close another's window.
///   close, minimize, toggle_maximize, start_dragging   -> null
///   is_maximized, is_minimized                         -> true or false
///   set_theme {theme: "dark" | "light" | null}         -> null (null follows the system again)
///   theme                                              -> "dark" or "light"
/// A close asked for while the page listens for close requests (see Window::hand_close_to_page)
/// only tells the page; it closes for real once the page removed its listener and asks again.
/// After every change of size or maximised state the page gets a "resized" event.
class WindowPlugin : public Plugin {
 public:
  std::string name() const override { return "window"; }
  bool handle(App& app, const std::string& command, const InvocationPtr& call) override;
};

}  // namespace fw
