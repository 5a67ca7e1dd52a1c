#include "page_connection.hpp"

#include <libsoup/soup.h>

#include <cstdio>

namespace fw {

namespace {
// Byte arrays travel as JSON numbers, so a few megabytes of file become tens of megabytes of text.
constexpr guint64 kMaxIncomingPayload = guint64{1} << 30;
}  // namespace

PageConnection::PageConnection(SoupWebsocketConnection* connection, std::shared_ptr<Window> window,
                               TextHandler on_text, ClosedHandler on_closed)
    : connection_(SOUP_WEBSOCKET_CONNECTION(g_object_ref(connection))),
      window_(std::move(window)),
      on_text_(std::move(on_text)),
      on_closed_(std::move(on_closed)) {
  soup_websocket_connection_set_max_incoming_payload_size(connection_, kMaxIncomingPayload);
  // A page busy in a long computation must not be dropped for missing a ping.
  soup_websocket_connection_set_keepalive_interval(connection_, 0);
  g_signal_connect(connection_, "message", G_CALLBACK(&PageConnection::on_message), this);
  g_signal_connect(connection_, "closed", G_CALLBACK(&PageConnection::on_closed), this);
}

PageConnection::~PageConnection() {
  forget_handlers();
  if (open()) soup_websocket_connection_close(connection_, SOUP_WEBSOCKET_CLOSE_GOING_AWAY, nullptr);
  g_object_unref(connection_);
}

void PageConnection::forget_handlers() { g_signal_handlers_disconnect_by_data(connection_, this); }

bool PageConnection::open() const {
  return soup_websocket_connection_get_state(connection_) == SOUP_WEBSOCKET_STATE_OPEN;
}

bool PageConnection::closed() const {
  return soup_websocket_connection_get_state(connection_) == SOUP_WEBSOCKET_STATE_CLOSED;
}

void PageConnection::deliver(const std::string& batch) {
  if (!open()) return;
  GBytes* bytes = g_bytes_new(batch.data(), batch.size());
  soup_websocket_connection_send_message(connection_, SOUP_WEBSOCKET_DATA_TEXT, bytes);
  g_bytes_unref(bytes);
}

void PageConnection::stalled() { close(SOUP_WEBSOCKET_CLOSE_GOING_AWAY); }

void PageConnection::close(unsigned short code) {
  if (open()) soup_websocket_connection_close(connection_, code, nullptr);
}

void PageConnection::on_message(SoupWebsocketConnection*, int type, GBytes* message, void* data) {
  auto* self = static_cast<PageConnection*>(data);
  if (type != SOUP_WEBSOCKET_DATA_TEXT) return;  // the bridge speaks text only
  gsize size = 0;
  const auto* bytes = static_cast<const char*>(g_bytes_get_data(message, &size));
  // The handler may close this connection; the backend keeps it alive until the loop's next turn.
  auto keep = self->shared_from_this();
  try {
    self->on_text_(*self, std::string(bytes ? bytes : "", size));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Handling a page message failed: %s\n", e.what());
  }
}

void PageConnection::on_closed(SoupWebsocketConnection*, void* data) {
  auto* self = static_cast<PageConnection*>(data);
  self->forget_handlers();
  auto keep = self->shared_from_this();
  self->on_closed_(*self);
}

}  // namespace fw
