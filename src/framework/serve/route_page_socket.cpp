#include <libsoup/soup.h>

#include <cstdio>

#include "framework/core/app.hpp"
#include "framework/core/util/error.hpp"
#include "page_connection.hpp"
#include "serve_answers.hpp"
#include "serve_backend.hpp"

namespace fw {

namespace {

constexpr const char* kLabelKey = "velmora-ipc-label";

const WindowConfig* configured_window(const AppConfig& config, std::string_view label) {
  for (const auto* list : {&config.windows, &config.runtime_windows})
    for (const auto& window : *list)
      if (window.label == label) return &window;
  return nullptr;
}

}  // namespace

void ServeBackend::on_ipc_request(SoupServer*, SoupServerMessage* message, const char*, GHashTable*, void* self) {
  static_cast<ServeBackend*>(self)->check_ipc(message);
}

void ServeBackend::check_ipc(SoupServerMessage* message) {
  const Admission admission = admitted(message);
  if (!admission.admitted()) return;
  // No status set: libsoup goes on with the handshake, or answers 400 to a request that is none.
  g_object_set_data_full(G_OBJECT(message), kLabelKey, g_strdup(admission.page->label.c_str()), g_free);
}

void ServeBackend::on_ipc_open(SoupServer*, SoupServerMessage* message, const char*,
                               SoupWebsocketConnection* connection, void* self) {
  try {
    static_cast<ServeBackend*>(self)->open_ipc(message, connection);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Opening the page's connection failed: %s\n", e.what());
    soup_websocket_connection_close(connection, SOUP_WEBSOCKET_CLOSE_SERVER_ERROR, nullptr);
  }
}

void ServeBackend::open_ipc(SoupServerMessage* message, SoupWebsocketConnection* connection) {
  const auto* label_text = static_cast<const char*>(g_object_get_data(G_OBJECT(message), kLabelKey));
  if (!label_text) {
    soup_websocket_connection_close(connection, SOUP_WEBSOCKET_CLOSE_POLICY_VIOLATION, nullptr);
    return;
  }
  const std::string label = label_text;
  auto window = app_->window(label);
  if (!window) {
    // A window the application creates later (the video page) comes into being with its page.
    const WindowConfig* config = configured_window(app_->context().app_config, label);
    if (!config) throw Error("Opening the page's connection failed: no window is configured as \"" + label + "\"");
    window = app_->create_window(*config);
  }
  // A reload: the new page replaces the old one.
  close_connection_of(label);
  auto page = std::make_shared<PageConnection>(
      connection, window,
      [this](PageConnection& from, std::string text) { app_->handle_page_message(from.window(), &from, text); },
      [this](PageConnection& closed) { on_page_closed(closed); });
  connections_[label] = std::move(page);
}

void ServeBackend::on_page_closed(PageConnection& connection) {
  connection.window()->disconnect(&connection);
  if (auto found = connections_.find(connection.window()->label());
      found != connections_.end() && found->second.get() == &connection) {
    retire(std::move(found->second));
    connections_.erase(found);
    return;
  }
  for (auto it = closing_.begin(); it != closing_.end(); ++it) {
    if (it->get() != &connection) continue;
    retire(std::move(*it));
    closing_.erase(it);
    return;
  }
}

void ServeBackend::retire(std::shared_ptr<PageConnection> connection) {
  // The connection may be mid-signal: it is destroyed on the loop's next turn instead.
  app_->loop().post([doomed = std::move(connection)] {});
}

void ServeBackend::close_connection_of(const std::string& label) {
  auto found = connections_.find(label);
  if (found == connections_.end()) return;
  std::shared_ptr<PageConnection> old = std::move(found->second);
  connections_.erase(found);
  old->window()->disconnect(old.get());
  old->close(SOUP_WEBSOCKET_CLOSE_GOING_AWAY);
  // Kept until its closing handshake ends (on_page_closed), so the peer sees a clean close.
  if (old->closed()) retire(std::move(old));
  else closing_.push_back(std::move(old));
}

}  // namespace fw
