/*
 * Opens addresses and reveals files through GIO. A request becomes a heap object with its data and
 * `done`, travels through GIO as user data and is taken back by a unique_ptr in the callback.
 * Revealing takes two steps, reaching the session bus and then calling the file manager, and falls
 * back to opening folders when either fails. The callbacks need a running GLib main loop to
 * arrive.
 */
#include <gio/gio.h>

#include <algorithm>

#include "framework/plugins/opener/system_opener.hpp"

namespace fw {

namespace {

constexpr const char* kFileManagerName = "org.freedesktop.FileManager1";
constexpr const char* kFileManagerPath = "/org/freedesktop/FileManager1";

// Takes the error by reference so the caller's pointer is cleared with it and never freed twice.
std::string take_message(GError*& error) {
  std::string text = error ? error->message : "unknown error";
  g_clear_error(&error);
  return text;
}

std::string file_uri(const std::filesystem::path& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  char* uri = g_file_get_uri(file);
  std::string text = uri;
  g_free(uri);
  g_object_unref(file);
  return text;
}

// One pending callback owns this object at a time: on_bus either finishes with it or releases it
// to on_shown.
struct Reveal {
  std::vector<std::filesystem::path> paths;
  SystemOpener::Done done;

  // No file manager on the bus: open each item's folder instead, in the order given.
  void open_folders() {
    std::vector<std::filesystem::path> folders;
    // A vector with a linear search keeps the order: `/a/1`, `/b/2`, `/a/3` open `/a` and then
    // `/b`, once each.
    for (const auto& path : paths) {
      auto folder = path.parent_path();
      if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
    std::optional<std::string> failure;
    for (const auto& folder : folders) {
      GError* error = nullptr;
      // The launch stands first in the condition so that it runs for each folder, even after a
      // failure. The first error is the one reported; a later one is freed by the clear below.
      if (!g_app_info_launch_default_for_uri(file_uri(folder).c_str(), nullptr, &error) && !failure)
        failure = "Revealing " + paths.front().string() + " failed: " + take_message(error);
      g_clear_error(&error);
    }
    done(std::move(failure));
  }

  static void on_shown(GObject* bus, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Reveal> self(static_cast<Reveal*>(data));
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
    if (reply) {
      g_variant_unref(reply);
      self->done(std::nullopt);
      return;
    }
    // The error text is dropped because the folders are tried next, and their outcome is what
    // `done` receives.
    g_clear_error(&error);
    self->open_folders();
  }

  static void on_bus(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Reveal> self(static_cast<Reveal*>(data));
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_finish(result, &error);
    if (!bus) {
      g_clear_error(&error);
      self->open_folders();
      return;
    }
    GVariantBuilder uris;
    g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
    // The builder copies the string, so the temporary URI may end with this statement.
    for (const auto& path : self->paths) g_variant_builder_add(&uris, "s", file_uri(path).c_str());
    // The call consumes the arguments built here. With the default timeout, a file manager that
    // stays silent also ends in on_shown as an error.
    g_dbus_connection_call(bus, kFileManagerName, kFileManagerPath, kFileManagerName, "ShowItems",
                           g_variant_new("(ass)", &uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                           &Reveal::on_shown, self.release());
    // The pending call keeps its own reference to the connection, so this one can be dropped now.
    g_object_unref(bus);
  }
};

// Keeps the address until the launch ends, because the failure text names it.
struct Launch {
  std::string url;
  SystemOpener::Done done;

  static void on_launched(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Launch> self(static_cast<Launch*>(data));
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri_finish(result, &error))
      self->done(std::nullopt);
    else
      self->done("Opening " + self->url + " failed: " + take_message(error));
  }
};

class DesktopOpener : public SystemOpener {
 public:
  void open_url(const std::string& url, Done done) override {
    // GIO carries a plain pointer, so ownership passes to on_launched, which frees the object.
    auto* launch = new Launch{url, std::move(done)};
    g_app_info_launch_default_for_uri_async(url.c_str(), nullptr, nullptr, &Launch::on_launched, launch);
  }

  void reveal_items(const std::vector<std::filesystem::path>& paths, Done done) override {
    // The paths are copied, as the caller's vector may be gone when the bus answers.
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, &Reveal::on_bus, new Reveal{paths, std::move(done)});
  }
};

}  // namespace

std::unique_ptr<SystemOpener> make_desktop_opener() { return std::make_unique<DesktopOpener>(); }

}  // namespace fw
