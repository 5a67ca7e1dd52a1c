/*
 * Runs the desktop side of the program: it starts GTK, builds one web context for all windows and
 * keeps the native windows in a map by label. Page requests reach the scheme object with only a
 * web view pointer, so the handlers set at start search that map for the window showing the view
 * and pass the call on under its label. `initialize` has to come first, since opening a window
 * uses the context made there. Teardown runs from the windows to the context and then to the
 * scheme and media port that the handlers use.
 */
#include "framework/gtk/gtk_backend.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>

#include "framework/core/app.hpp"
#include "framework/core/util/error.hpp"
#include "framework/gtk/asset_scheme.hpp"
#include "framework/gtk/media_port.hpp"
#include "framework/gtk/native_window.hpp"

namespace fw {

namespace {

// Local storage lives in the application's own web-view folder, outside every file-system
// scope, so it survives restarts and no page call can read or replace it as a file.
WebKitWebsiteDataManager* website_data(const AppPaths& paths) {
  const auto base = paths.webview_data();
  if (!base) {
    std::fprintf(stderr, "Keeping the page's local storage failed: %s; it lasts until exit\n",
                 AppPaths::kUnknownPath);
    // An ephemeral manager keeps everything in memory, so the pages still work but nothing reaches
    // the disk.
    return webkit_website_data_manager_new_ephemeral();
  }
  const std::string data = base->string();
  const std::string cache = (*base / "cache").string();
  // Mode 0700 gives a newly created folder to the current user alone; a folder that already exists
  // keeps its mode.
  g_mkdir_with_parents(data.c_str(), 0700);
  return webkit_website_data_manager_new("base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(),
                                         nullptr);
}

}  // namespace

GtkBackend::GtkBackend(const BackendOptions& options) : options_(options) {}

GtkBackend::~GtkBackend() {
  windows_.clear();
  // Null after `shutdown`, which has then already given the reference back, so it is not dropped
  // twice.
  if (context_) g_object_unref(context_);
}

void GtkBackend::initialize(App& app) {
  const auto& config = app.context().app_config;
  // Both names are set before GTK starts, because GTK 3 derives the window class from the program
  // name while it initializes.
  if (!config.identifier.empty()) g_set_prgname(config.identifier.c_str());
  if (!config.product_name.empty()) g_set_application_name(config.product_name.c_str());
  if (!gtk_init_check(nullptr, nullptr)) throw Error("Starting the desktop failed: no display available; use --serve to open it in a browser");

  WebKitWebsiteDataManager* data = website_data(app.paths());
  context_ = webkit_web_context_new_with_website_data_manager(data);
  // The context holds its own reference to the data manager, so the one from its creation is
  // dropped here.
  g_object_unref(data);
  scheme_ = std::make_unique<AssetScheme>(app.context().asset_table, config.content_security_policy,
                                          options_.test_hold_back_path);
  scheme_->register_on(context_);
  // The handlers capture `this` and, in later ones, `app` by reference, so both must live until
  // `shutdown` resets the scheme.
  scheme_->set_frame_handler([this](WebKitWebView* view, std::vector<std::uint8_t>&& frame) {
    for (auto& [label, native] : windows_) {
      if (native->page().view() == view) {
        native->page().receive_frame(std::move(frame));
        return;
      }
    }
    throw Error("Reading the page frame failed: no window shows the page that sent it");
  });
  scheme_->set_window_finder([this, &app](WebKitWebView* view) -> std::shared_ptr<Window> {
    for (auto& [label, native] : windows_)
      if (native->page().view() == view) return app.window(label);
    return nullptr;
  });
  // Only the window whose view asks gets its own kept replies.
  scheme_->set_byte_reply_handler([this, &app](WebKitWebView* view, std::string_view id) {
    for (auto& [label, native] : windows_) {
      if (native->page().view() != view) continue;
      auto window = app.window(label);
      // The native window can still be in the map when `app` no longer knows its label; the reply
      // is then reported as absent.
      return window ? window->take_byte_reply(id) : std::nullopt;
    }
    return std::optional<std::vector<std::uint8_t>>();
  });
  media_port_ = std::make_unique<MediaPort>(app);
  // The page's own scheme answers every window's reads; the rule's media window learns there
  // where its media player, which cannot read that scheme, plays the same file from.
  scheme_->set_served_file_handler([this, &app](WebKitWebView* view, const std::optional<std::string>& path,
                                                std::optional<std::string_view> range) {
    for (auto& [label, native] : windows_) {
      if (native->page().view() != view) continue;
      FileAnswer answer = answer_served_file(app, label, path, range);
      const auto rule = app.states().try_get<ServedFileRule>();
      // Only a successful answer, whole (200) or partial (206), to the media window gets the extra
      // address. If the port cannot listen, the header is left out and the file answer goes out as
      // it is.
      if (rule && label == rule->media_port_label && (answer.status == 200 || answer.status == 206))
        if (auto address = media_port_->address_of(*path)) answer.headers.emplace_back(kPlaybackAddressHeader, *address);
      return answer;
    }
    return FileAnswer{};
  });
}

void GtkBackend::open_window(App& app, const std::shared_ptr<Window>& window) {
  auto native =
      std::make_unique<NativeWindow>(app, window, context_, app.context().default_window_icon, options_.devtools);
  if (!first_window_opened_) {
    first_window_opened_ = true;
    // Queued before `open`, so the script is in place when the first load ends; later windows
    // never get it.
    if (!options_.test_eval_script.empty()) native->page().run_after_first_load(options_.test_eval_script);
  }
  native->open();
  // Stored only once `open` has returned: if it throws, the map stays as it was. A window already
  // under this label is replaced and destroyed.
  windows_[window->label()] = std::move(native);
}

void GtkBackend::close_window(App&, const std::shared_ptr<Window>& window) { windows_.erase(window->label()); }

void GtkBackend::show_dialog(App&, const std::shared_ptr<Window>& window, DialogRequest request,
                             std::function<void(Json)> done) {
  auto found = windows_.find(window->label());
  if (found == windows_.end()) {
    done(nullptr);  // the window closed before its call arrived: nobody to ask
    return;
  }
  found->second->dialogs().show(request, std::move(done));
}

void GtkBackend::shutdown(App&) {
  windows_.clear();
  if (context_) {
    g_object_unref(context_);
    context_ = nullptr;
  }
  scheme_.reset();  // after the context, whose scheme handler points at it
  media_port_.reset();
}

}  // namespace fw
