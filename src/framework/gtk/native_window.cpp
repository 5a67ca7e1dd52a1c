#include "framework/gtk/native_window.hpp"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include "framework/core/app.hpp"
#include "framework/core/util/callback_guard.hpp"
#include "framework/gtk/window_background.hpp"

namespace fw {

namespace {

void apply_size_limits(GtkWindow* window, const WindowConfig& config) {
  GdkGeometry geometry{};
  int hints = 0;
  if (config.min_width || config.min_height) {
    geometry.min_width = config.min_width.value_or(0);
    geometry.min_height = config.min_height.value_or(0);
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (config.max_width || config.max_height) {
    geometry.max_width = config.max_width.value_or(G_MAXSHORT);
    geometry.max_height = config.max_height.value_or(G_MAXSHORT);
    hints |= GDK_HINT_MAX_SIZE;
  }
  if (hints) gtk_window_set_geometry_hints(window, nullptr, &geometry, static_cast<GdkWindowHints>(hints));
}

void apply_icon(GtkWindow* window, const Icon& icon) {
  if (icon.width <= 0 || icon.height <= 0 ||
      icon.rgba.size() != static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height) * 4)
    return;
  GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
  GdkPixbuf* pixbuf =
      gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height, icon.width * 4);
  g_bytes_unref(bytes);
  gtk_window_set_icon(window, pixbuf);
  g_object_unref(pixbuf);
}

}  // namespace

NativeWindow::NativeWindow(App& app, std::shared_ptr<Window> window, WebKitWebContext* context, const Icon& icon,
                           bool devtools)
    : app_(app), window_(std::move(window)) {
  const WindowConfig& config = window_->config();
  gtk_window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  // A group of its own: a dialog that is modal for this window leaves the others usable.
  GtkWindowGroup* group = gtk_window_group_new();
  gtk_window_group_add_window(group, gtk_window_);
  g_object_unref(group);
  gtk_window_set_title(gtk_window_, config.title.c_str());
  gtk_window_set_default_size(gtk_window_, config.width, config.height);
  apply_size_limits(gtk_window_, config);
  gtk_window_set_decorated(gtk_window_, config.decorations);
  gtk_window_set_resizable(gtk_window_, config.resizable);
  gtk_window_set_deletable(gtk_window_, config.closable);
  gtk_window_set_focus_on_map(gtk_window_, config.focus);
  if (config.center) gtk_window_set_position(gtk_window_, GTK_WIN_POS_CENTER);
  if (config.maximized && config.maximizable) gtk_window_maximize(gtk_window_);
  if (config.fullscreen) gtk_window_fullscreen(gtk_window_);
  apply_icon(gtk_window_, icon);

  page_ = std::make_unique<PageView>(app_, window_, context, devtools);
  if (config.background_color) apply_window_background(gtk_window_, page_->view(), *config.background_color);

  GtkWidget* overlay = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(overlay), page_->widget());
  // A window the user cannot resize takes its size from its content, not from the default size.
  if (!config.resizable) gtk_widget_set_size_request(overlay, config.width, config.height);
  gtk_container_add(GTK_CONTAINER(gtk_window_), overlay);
  if (!config.decorations && config.resizable)
    handles_ = std::make_unique<ResizeHandles>(gtk_window_, GTK_OVERLAY(overlay));

  dialogs_ = std::make_unique<WindowDialogs>(gtk_window_);

  g_signal_connect(gtk_window_, "delete-event", G_CALLBACK(&NativeWindow::on_delete), this);
  g_signal_connect(gtk_window_, "window-state-event", G_CALLBACK(&NativeWindow::on_state), this);
  g_signal_connect(gtk_window_, "configure-event", G_CALLBACK(&NativeWindow::on_configure), this);
  // After GTK's own handler, which sets the window's theme variant from the settings.
  g_signal_connect_after(gtk_window_, "realize", G_CALLBACK(&NativeWindow::on_realized), this);
  if (config.title_follows_page)
    g_signal_connect(page_->view(), "notify::title", G_CALLBACK(&NativeWindow::on_page_title), this);
  window_->set_controls(this);
}

NativeWindow::~NativeWindow() {
  window_->set_controls(nullptr);
  dialogs_.reset();  // before the window, so none is destroyed with it behind our back
  page_->detach();
  g_signal_handlers_disconnect_by_data(gtk_window_, this);
  g_signal_handlers_disconnect_by_data(page_->view(), this);
  gtk_widget_destroy(GTK_WIDGET(gtk_window_));
  handles_.reset();
  page_.reset();  // drops the last reference to the view, already out of the destroyed window
}

void NativeWindow::open() {
  gtk_widget_show_all(gtk_bin_get_child(GTK_BIN(gtk_window_)));
  if (window_->config().visible) gtk_widget_show(GTK_WIDGET(gtk_window_));
  page_->load(window_->config().url);
}

void NativeWindow::close() {
  // Later, not now: the call usually comes from inside this window's own web view.
  App* app = &app_;
  app_.loop().post([app, label = window_->label()] { app->close_window(label); });
}

void NativeWindow::minimize() { gtk_window_iconify(gtk_window_); }

void NativeWindow::focus() { gtk_window_present(gtk_window_); }

void NativeWindow::toggle_maximize() {
  if (is_maximized()) gtk_window_unmaximize(gtk_window_);
  else if (window_->config().maximizable) gtk_window_maximize(gtk_window_);
}

bool NativeWindow::is_maximized() const { return gtk_window_is_maximized(gtk_window_); }

void NativeWindow::start_dragging() {
  const auto& press = page_->held_press();
  if (!press) return;  // the button is already up: a move now would follow a released pointer
  gtk_window_begin_move_drag(gtk_window_, static_cast<gint>(press->button), static_cast<gint>(press->x_root),
                             static_cast<gint>(press->y_root), press->time);
}

void NativeWindow::set_title(const std::string& title) { gtk_window_set_title(gtk_window_, title.c_str()); }

// A page without a title yet (loading, reloading) keeps the configured one.
void NativeWindow::on_page_title(GObject*, GParamSpec*, gpointer self) {
  auto* window = static_cast<NativeWindow*>(self);
  const gchar* title = webkit_web_view_get_title(window->page_->view());
  if (title && *title) gtk_window_set_title(window->gtk_window_, title);
}

bool NativeWindow::is_minimized() const { return minimized_; }

void NativeWindow::set_theme(std::optional<WindowTheme> theme) {
  theme_ = theme;
  apply_theme_variant();
}

WindowTheme NativeWindow::theme() const {
  if (theme_) return *theme_;
  gboolean dark = FALSE;
  g_object_get(gtk_widget_get_settings(GTK_WIDGET(gtk_window_)), "gtk-application-prefer-dark-theme", &dark, nullptr);
  return dark ? WindowTheme::Dark : WindowTheme::Light;
}

// The window manager draws the frame dark or light from this window's theme variant.
void NativeWindow::apply_theme_variant() {
#ifdef GDK_WINDOWING_X11
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(gtk_window_));
  if (!native || !GDK_IS_X11_WINDOW(native)) return;
  gdk_x11_window_set_theme_variant(native, const_cast<char*>(theme() == WindowTheme::Dark ? "dark" : nullptr));
#endif
}

void NativeWindow::announce_size(int width, int height, bool always) {
  if (!always && width == announced_width_ && height == announced_height_) return;
  announced_width_ = width;
  announced_height_ = height;
  app_.emit_to(window_->label(), std::string(kResizedEvent), {{"width", width}, {"height", height}});
}

gboolean NativeWindow::on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<NativeWindow*>(data);
  guard_callback("Closing the window", [&] {
    if (!self->window_->hand_close_to_page()) self->close();
  });
  return TRUE;  // the application closes it, through the same path as the close command
}

gboolean NativeWindow::on_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  auto* self = static_cast<NativeWindow*>(data);
  guard_callback("Following the window's state", [&] {
    const bool fills_screen =
        event->new_window_state & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_TILED);
    if (self->handles_) self->handles_->set_active(!fills_screen);
    self->minimized_ = event->new_window_state & GDK_WINDOW_STATE_ICONIFIED;
    // The size may have changed before the state did: a page that re-reads is_maximized on
    // "resized" must hear it again once the state is current.
    if (event->changed_mask & GDK_WINDOW_STATE_MAXIMIZED) {
      int width = 0, height = 0;
      gtk_window_get_size(self->gtk_window_, &width, &height);
      self->announce_size(width, height, true);
    }
  });
  return FALSE;
}

gboolean NativeWindow::on_configure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
  // The event carries the new size; the window's own reading of it is updated after us.
  guard_callback("Announcing the window's size",
                 [&] { static_cast<NativeWindow*>(data)->announce_size(event->width, event->height, false); });
  return FALSE;
}

void NativeWindow::on_realized(GtkWidget*, gpointer data) {
  auto* self = static_cast<NativeWindow*>(data);
  guard_callback("Applying the window's theme", [&] {
    if (self->theme_) self->apply_theme_variant();
  });
}

}  // namespace fw
