#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/util/json.hpp"

namespace fw {

class App;
class Window;

/// One entry of a file dialog's type list: "Images" with {"png", "jpg"}; "*" stands for any file.
struct DialogFilter {
  std::string name;
  std::vector<std::string> extensions;
};

enum class DialogKind { Open, Save, Message };
enum class MessageLevel { Info, Warning, Error };

/// What a page asks a dialog to show. Open answers a path (a list of paths when `multiple`) and
/// save a path, or null when cancelled; message answers true for its OK button, else false.
struct DialogRequest {
  DialogKind kind = DialogKind::Message;
  std::optional<std::string> title;
  // Open and save.
  bool directory = false;
  bool multiple = false;
  std::vector<DialogFilter> filters;
  std::optional<std::string> default_path;
  // Message.
  std::string message;
  MessageLevel level = MessageLevel::Info;
  std::optional<std::string> ok_label;
  std::optional<std::string> cancel_label;  // none: the dialog has an OK button only
};

/// What shows the pages: desktop windows or a loopback server. Every method runs on the loop thread.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::string name() const = 0;
  /// Before the loop runs. Throws Error when the backend cannot start.
  virtual void initialize(App& app) = 0;
  /// Builds the native side of a window that the application just created.
  virtual void open_window(App& app, const std::shared_ptr<Window>& window) = 0;
  /// After the ready event's windows and setup hook: start taking page connections.
  virtual void accept(App& app) {}
  /// Destroys the native side of a window; the application forgets it afterwards.
  virtual void close_window(App& app, const std::shared_ptr<Window>& window) = 0;
  /// After the exit event: release views, sockets and servers.
  virtual void shutdown(App& app) = 0;
  /// Shows a dialog over `window` without blocking the loop; `done` gets the answer on the loop
  /// thread once the dialog closes (null when cancelled). A backend without dialogs cancels.
  virtual void show_dialog(App& app, const std::shared_ptr<Window>& window, DialogRequest request,
                           std::function<void(Json)> done) {
    done(nullptr);
  }
};

}  // namespace fw
