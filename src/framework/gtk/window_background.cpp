/*
 * Gives the window and its web view the same background colour, the window through a CSS provider
 * on its own style context.
 */
#include "framework/gtk/window_background.hpp"

#include <cstdio>

namespace fw {

void apply_window_background(GtkWindow* window, WebKitWebView* view, Rgba color) {
  // Alpha in thousandths with integers only: a printed double would follow the locale's comma.
  const int milli = color.a * 1000 / 255;
  char css[96];
  // Alpha 128 gives 128000 / 255 = 501, printed as 0.501, and 255 gives 1.000. The padding matters
  // for small values: alpha 5 gives 19, which must read 0.019.
  std::snprintf(css, sizeof css, "window { background-color: rgba(%d,%d,%d,%d.%03d); }", color.r, color.g, color.b,
                milli / 1000, milli % 1000);
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css, -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window)), GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);

  const GdkRGBA rgba{color.r / 255.0, color.g / 255.0, color.b / 255.0, color.a / 255.0};
  webkit_web_view_set_background_color(view, &rgba);
}

}  // namespace fw
