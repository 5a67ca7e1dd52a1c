#pragma once
#include <gtk/gtk.h>

#include <vector>

namespace fw {

/// Transparent strips along the edges and corners of an undecorated window, laid over its
/// content, that start the window manager's resize with the matching cursor.
class ResizeHandles {
 public:
  /// Adds the strips to `overlay`, above whatever it already holds. `window` is resized.
  ResizeHandles(GtkWindow* window, GtkOverlay* overlay);
  ResizeHandles(const ResizeHandles&) = delete;
  ResizeHandles& operator=(const ResizeHandles&) = delete;

  /// A maximised or full-screen window cannot be resized, so its strips must not eat clicks.
  void set_active(bool active);

 private:
  GtkWindow* window_;
  std::vector<GtkWidget*> strips_;  // owned by the overlay
};

}  // namespace fw
