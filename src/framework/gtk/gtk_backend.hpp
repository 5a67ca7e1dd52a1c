#pragma once
#include <map>
#include <memory>
#include <string>

#include "framework/core/backend.hpp"
#include "framework/core/backend_options.hpp"

typedef struct _WebKitWebContext WebKitWebContext;

namespace fw {

class AssetScheme;
class MediaPort;
class NativeWindow;

/// Desktop windows: GTK 3 top-level windows, each showing its page in a WebKitGTK web view that
/// loads from the embedded assets through the program's own scheme.
class GtkBackend : public Backend {
 public:
  explicit GtkBackend(const BackendOptions& options);
  ~GtkBackend() override;

  std::string name() const override { return "gtk"; }
  /// Throws Error "Starting the desktop failed: no display available" without a display.
  void initialize(App& app) override;
  void open_window(App& app, const std::shared_ptr<Window>& window) override;
  void close_window(App& app, const std::shared_ptr<Window>& window) override;
  void shutdown(App& app) override;
  /// GTK's native file chooser or a message dialog, modal for `window` only.
  void show_dialog(App& app, const std::shared_ptr<Window>& window, DialogRequest request,
                   std::function<void(Json)> done) override;

 private:
  BackendOptions options_;
  WebKitWebContext* context_ = nullptr;  // one reference
  std::unique_ptr<AssetScheme> scheme_;
  std::unique_ptr<MediaPort> media_port_;  // the video window's media player reads from here
  std::map<std::string, std::unique_ptr<NativeWindow>> windows_;
  bool first_window_opened_ = false;
};

}  // namespace fw
