#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>

#include "framework/core/app_context.hpp"
#include "framework/core/window.hpp"
#include "framework/gtk/page_view.hpp"
#include "framework/gtk/resize_handles.hpp"
#include "framework/gtk/window_dialogs.hpp"

namespace fw {

class App;

/// The GTK side of one application window: the top-level window, its web view, resize strips
/// when undecorated, its dialogs, and the native controls the window commands use. The page hears
/// "resized" after every change of size or maximised state, and a close request (the window
/// manager's or its own) goes to the page first while it intercepts them.
class NativeWindow : public WindowControls {
 public:
  NativeWindow(App& app, std::shared_ptr<Window> window, WebKitWebContext* context, const Icon& icon,
               bool devtools);
  /// Destroys the widgets; nothing calls into this object afterwards.
  ~NativeWindow() override;
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  /// Shows the window (when configured visible) and starts loading its page.
  void open();
  PageView& page() { return *page_; }
  WindowDialogs& dialogs() { return *dialogs_; }

  void close() override;
  void minimize() override;
  void focus() override;
  void toggle_maximize() override;
  bool is_maximized() const override;
  void start_dragging() override;
  void set_title(const std::string& title) override;
  bool is_minimized() const override;
  void set_theme(std::optional<WindowTheme> theme) override;
  WindowTheme theme() const override;

 private:
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_state(GtkWidget*, GdkEventWindowState* event, gpointer self);
  static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self);
  static void on_realized(GtkWidget*, gpointer self);
  static void on_page_title(GObject*, GParamSpec*, gpointer self);
  void apply_theme_variant();
  void announce_size(int width, int height, bool always);

  App& app_;
  std::shared_ptr<Window> window_;
  GtkWindow* gtk_window_ = nullptr;
  std::unique_ptr<PageView> page_;
  std::unique_ptr<ResizeHandles> handles_;
  std::unique_ptr<WindowDialogs> dialogs_;
  std::optional<WindowTheme> theme_;
  bool minimized_ = false;
  int announced_width_ = -1, announced_height_ = -1;
};

}  // namespace fw
