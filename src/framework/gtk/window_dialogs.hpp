#pragma once
#include <gtk/gtk.h>

#include <functional>
#include <list>
#include <memory>

#include "framework/core/backend.hpp"

namespace fw {

/// The dialogs open over one window: GTK's native file chooser and message dialogs, modal for
/// that window only (each window has a window group of its own), never run in a nested loop.
class WindowDialogs {
 public:
  explicit WindowDialogs(GtkWindow* parent);
  /// Dialogs still open are destroyed, and their callers answered null.
  ~WindowDialogs();
  WindowDialogs(const WindowDialogs&) = delete;
  WindowDialogs& operator=(const WindowDialogs&) = delete;

  /// Shows the dialog now; `done` gets the answer on the loop thread once it closes.
  void show(const DialogRequest& request, std::function<void(Json)> done);

 private:
  struct Open;
  void finish(Open* dialog, Json answer);

  GtkWindow* parent_;
  std::list<std::unique_ptr<Open>> open_;
};

}  // namespace fw
