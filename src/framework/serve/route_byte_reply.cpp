/*
 * Hands a window's stored byte reply to its page as a raw octet stream. The request is admitted by
 * the label's cookie, as a token does not count on this route, and the reply is then taken from
 * the window by its `id`. Exceptions end as a 500.
 */
#include <libsoup/soup.h>

#include <cstring>

#include "framework/core/app.hpp"
#include "framework/core/bridge/byte_reply_store.hpp"
#include "framework/core/util/gbytes.hpp"
#include "serve_answers.hpp"
#include "serve_backend.hpp"

namespace fw {

void ServeBackend::on_byte_reply_request(SoupServer*, SoupServerMessage* message, const char*, GHashTable* query,
                                         void* self) {
  try {
    static_cast<ServeBackend*>(self)->answer_byte_reply(message, query);
  } catch (const std::exception& e) {
    answer_text(message, SOUP_STATUS_INTERNAL_SERVER_ERROR, std::string("Answering the request failed: ") + e.what());
  }
}

// A kept byte reply, handed out once and only to the window of the origin that asks.
void ServeBackend::answer_byte_reply(SoupServerMessage* message, GHashTable* query) {
  const Admission admission = admitted(message);
  if (!admission.admitted()) return;
  // Checked before the reply is taken, so a request with another method does not use it up.
  if (std::strcmp(soup_server_message_get_method(message), "GET") != 0) {
    answer_not_allowed(message, "GET", "Method not allowed: replies are only read.\n");
    return;
  }
  // The window comes from the admitted port's label, never from the query, so an id is looked up
  // only among that window's own replies.
  auto window = app_->window(admission.page->label);
  const auto id = query_value(query, "id");
  // No window, no `id` and no reply under that id all end in the same 404.
  auto bytes = window && id ? window->take_byte_reply(*id) : std::nullopt;
  if (!bytes) {
    answer_text(message, SOUP_STATUS_NOT_FOUND, std::string(kByteReplyGone));
    return;
  }
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  soup_message_headers_replace(headers, "Content-Type", "application/octet-stream");
  soup_message_headers_replace(headers, "Cache-Control", "no-store");
  // The taken bytes are moved into the GBytes; the response body then holds its own reference.
  GBytes* body = gbytes_taking(std::move(*bytes));
  soup_message_body_append_bytes(soup_server_message_get_response_body(message), body);
  g_bytes_unref(body);
  soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
}

}  // namespace fw
