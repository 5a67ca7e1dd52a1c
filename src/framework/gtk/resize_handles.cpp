/*
 * Lays event boxes over the window's content, one for each edge and corner, all built from one
 * constant table. Each strip carries a pointer to its table entry as object data; the realize
 * handler reads the cursor from it and the press handler the edge to drag. From the press on, the
 * window manager does the resizing. The strip pointers are kept so that all of them can be shown
 * or hidden together.
 */
#include "framework/gtk/resize_handles.hpp"

#include <array>

namespace fw {

namespace {

constexpr int kEdgeThickness = 6;
constexpr int kCornerSize = 12;  // corners are easier to hit when a little larger than the edges

struct Strip {
  GdkWindowEdge edge;
  const char* cursor;
  GtkAlign halign, valign;
  int width, height;  // -1: stretches with the window
};

// Strips keep pointers into this table for as long as they live, so it must stay in static
// storage.
constexpr std::array kStrips{
    Strip{GDK_WINDOW_EDGE_NORTH, "n-resize", GTK_ALIGN_FILL, GTK_ALIGN_START, -1, kEdgeThickness},
    Strip{GDK_WINDOW_EDGE_SOUTH, "s-resize", GTK_ALIGN_FILL, GTK_ALIGN_END, -1, kEdgeThickness},
    Strip{GDK_WINDOW_EDGE_WEST, "w-resize", GTK_ALIGN_START, GTK_ALIGN_FILL, kEdgeThickness, -1},
    Strip{GDK_WINDOW_EDGE_EAST, "e-resize", GTK_ALIGN_END, GTK_ALIGN_FILL, kEdgeThickness, -1},
    // Added after the edges so they lie on top of them.
    Strip{GDK_WINDOW_EDGE_NORTH_WEST, "nw-resize", GTK_ALIGN_START, GTK_ALIGN_START, kCornerSize, kCornerSize},
    Strip{GDK_WINDOW_EDGE_NORTH_EAST, "ne-resize", GTK_ALIGN_END, GTK_ALIGN_START, kCornerSize, kCornerSize},
    Strip{GDK_WINDOW_EDGE_SOUTH_WEST, "sw-resize", GTK_ALIGN_START, GTK_ALIGN_END, kCornerSize, kCornerSize},
    Strip{GDK_WINDOW_EDGE_SOUTH_EAST, "se-resize", GTK_ALIGN_END, GTK_ALIGN_END, kCornerSize, kCornerSize},
};

constexpr const char* kStripKey = "velmora-resize-strip";

gboolean on_press(GtkWidget* strip, GdkEventButton* event, gpointer window) {
  // The second press of a double click also arrives as GDK_2BUTTON_PRESS, which must not start
  // another drag.
  if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) return FALSE;
  const auto* layout = static_cast<const Strip*>(g_object_get_data(G_OBJECT(strip), kStripKey));
  gtk_window_begin_resize_drag(GTK_WINDOW(window), layout->edge, static_cast<gint>(event->button),
                               static_cast<gint>(event->x_root), static_cast<gint>(event->y_root), event->time);
  return TRUE;
}

// A cursor is set on the GdkWindow, which a strip has only once it is realized, so the constructor
// cannot do this.
void on_realize(GtkWidget* strip, gpointer) {
  const auto* layout = static_cast<const Strip*>(g_object_get_data(G_OBJECT(strip), kStripKey));
  GdkWindow* gdk_window = gtk_widget_get_window(strip);
  GdkCursor* cursor = gdk_cursor_new_from_name(gdk_window_get_display(gdk_window), layout->cursor);
  gdk_window_set_cursor(gdk_window, cursor);
  // The cursor is null when the theme lacks that name; the strip then shows its parent's cursor
  // and still resizes.
  if (cursor) g_object_unref(cursor);
}

}  // namespace

ResizeHandles::ResizeHandles(GtkWindow* window, GtkOverlay* overlay) : window_(window) {
  for (const Strip& layout : kStrips) {
    GtkWidget* strip = gtk_event_box_new();
    // A window of its own, so the strip can carry its cursor; it paints nothing.
    gtk_event_box_set_visible_window(GTK_EVENT_BOX(strip), TRUE);
    gtk_widget_set_app_paintable(strip, TRUE);
    gtk_widget_add_events(strip, GDK_BUTTON_PRESS_MASK);
    gtk_widget_set_halign(strip, layout.halign);
    gtk_widget_set_valign(strip, layout.valign);
    gtk_widget_set_size_request(strip, layout.width, layout.height);
    g_object_set_data(G_OBJECT(strip), kStripKey, const_cast<Strip*>(&layout));
    g_signal_connect(strip, "button-press-event", G_CALLBACK(on_press), window_);
    g_signal_connect(strip, "realize", G_CALLBACK(on_realize), nullptr);
    gtk_overlay_add_overlay(overlay, strip);
    strips_.push_back(strip);
  }
}

// The pointers hold no reference, so this must not run after the overlay has destroyed its strips.
void ResizeHandles::set_active(bool active) {
  for (GtkWidget* strip : strips_) gtk_widget_set_visible(strip, active);
}

}  // namespace fw
