#pragma once
#include <webkit2/webkit2.h>

#include <cstdint>
#include <memory>
#include <span>
#include <optional>
#include <string>

#include "framework/core/window.hpp"

namespace fw {

class App;

/// A primary-button press on the view, kept while the button is down.
struct PointerPress {
  guint button = 0;
  double x_root = 0, y_root = 0;
  guint32 time = 0;
};

/// The web view of one window: the injected bridge, the message handler bound to the window's
/// label, the navigation rules and delivery of host items to the page.
class PageView : public Transport {
 public:
  PageView(App& app, std::shared_ptr<Window> window, WebKitWebContext* context, bool devtools);
  ~PageView() override;
  PageView(const PageView&) = delete;
  PageView& operator=(const PageView&) = delete;

  GtkWidget* widget() const { return GTK_WIDGET(view_); }
  WebKitWebView* view() const { return view_; }

  /// Loads an application-relative page from the own origin.
  void load(const std::string& url);
  /// Runs `script` in the page after its first load has finished, and again on the page reloaded
  /// after its web process ended (test builds).
  void run_after_first_load(std::string script) { first_load_script_ = std::move(script); }

  void deliver(const std::string& batch) override;
  /// Tells the page, once it reads again, that the host let it go.
  void stalled() override;

  /// A call this view's bridge posted as one binary frame. Throws Error when the view does not
  /// show one of the program's own pages, or when the frame is not one.
  void receive_frame(std::vector<std::uint8_t>&& frame);

  /// The primary press still held on the view, for a window move the page asks for.
  const std::optional<PointerPress>& held_press() const { return held_press_; }

  /// Stops every callback into this object; the widget itself dies with its window.
  void detach();

 private:
  static void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void on_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self);
  static gboolean on_button(GtkWidget*, GdkEventButton* event, gpointer self);

  App& app_;
  std::shared_ptr<Window> window_;
  WebKitUserContentManager* content_ = nullptr;  // one reference
  WebKitWebView* view_ = nullptr;                // one reference, so detach() can still reach it
  std::string first_load_script_;
  bool first_load_done_ = false;
  int reloads_after_crash_ = 0;
  std::optional<PointerPress> held_press_;
  bool attached_ = true;
};

}  // namespace fw
