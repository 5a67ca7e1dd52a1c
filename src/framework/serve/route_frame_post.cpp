#include <libsoup/soup.h>

#include <cstring>
#include <memory>

#include "framework/core/app.hpp"
#include "framework/core/util/error.hpp"
#include "framework/core/bridge/frame_body.hpp"
#include "framework/core/bridge/page_frame_reader.hpp"
#include "page_connection.hpp"
#include "serve_answers.hpp"
#include "serve_backend.hpp"

namespace fw {

namespace {

constexpr const char* kFrameBodyKey = "velmora-frame-body";

}  // namespace

std::optional<std::uint64_t> declared_frame_length(SoupServerMessage* message) {
  SoupMessageHeaders* headers = soup_server_message_get_request_headers(message);
  if (soup_message_headers_get_encoding(headers) != SOUP_ENCODING_CONTENT_LENGTH) return std::nullopt;
  return static_cast<std::uint64_t>(soup_message_headers_get_content_length(headers));
}

// A posted frame's body goes straight into one buffer of its declared length instead of libsoup's
// chunk list and its flattened copy: a call with 80 MB of bytes then costs its size about once.
// A length over the cap, or none, is answered before any of the body is read.
void collect_frame_body(SoupServerMessage* message) {
  const char* method = soup_server_message_get_method(message);
  if (!method || std::strcmp(method, "POST") != 0) return;
  soup_message_body_set_accumulate(soup_server_message_get_request_body(message), FALSE);
  const auto declared = declared_frame_length(message);
  if (auto refusal = frame_length_refusal(declared)) {
    refuse_unread(message, declared ? SOUP_STATUS_REQUEST_ENTITY_TOO_LARGE : SOUP_STATUS_LENGTH_REQUIRED, *refusal);
    return;
  }
  auto* body = new FrameBody(static_cast<std::size_t>(*declared));
  g_object_set_data_full(G_OBJECT(message), kFrameBodyKey, body, [](gpointer data) { delete static_cast<FrameBody*>(data); });
  g_signal_connect(message, "got-chunk", G_CALLBACK(+[](SoupServerMessage* message, GBytes* chunk, gpointer) {
                     auto* body = static_cast<FrameBody*>(g_object_get_data(G_OBJECT(message), kFrameBodyKey));
                     gsize size = 0;
                     const auto* data = static_cast<const std::uint8_t*>(g_bytes_get_data(chunk, &size));
                     if (body && size) body->append({data, size});
                   }),
                   nullptr);
}

void ServeBackend::on_frame_request(SoupServer*, SoupServerMessage* message, const char*, GHashTable* query,
                                    void* self) {
  try {
    static_cast<ServeBackend*>(self)->answer_frame(message, query);
  } catch (const std::exception& e) {
    answer_text(message, SOUP_STATUS_INTERNAL_SERVER_ERROR, std::string("Answering the request failed: ") + e.what());
  }
}

// A call with large byte arguments: admitted like the page's connection, answered over it, and
// bound to the label of the origin it was posted to, whatever label it names.
void ServeBackend::answer_frame(SoupServerMessage* message, GHashTable*) {
  if (std::strcmp(soup_server_message_get_method(message), "POST") != 0) {
    protect(message);
    answer_not_allowed(message, "POST", "Method not allowed: calls are posted.\n");
    return;
  }
  const Admission admission = admitted(message);
  if (!admission.admitted()) return;
  auto found = connections_.find(admission.page->label);
  if (found == connections_.end() || !found->second->open()) {
    answer_text(message, SOUP_STATUS_CONFLICT, "The page's connection is not open.\n");
    return;
  }
  auto connection = found->second;
  std::unique_ptr<FrameBody> body(static_cast<FrameBody*>(g_object_steal_data(G_OBJECT(message), kFrameBodyKey)));
  if (!body) {
    // Only a body without a declared length is never collected, and that is refused unread.
    answer_text(message, SOUP_STATUS_LENGTH_REQUIRED, *frame_length_refusal(std::nullopt));
    return;
  }
  if (auto refusal = body->end_refusal()) {
    answer_text(message, SOUP_STATUS_BAD_REQUEST, *refusal);
    return;
  }
  try {
    app_->handle_page_frame(connection->window(), connection.get(), body->take());
    soup_server_message_set_status(message, SOUP_STATUS_NO_CONTENT, nullptr);
  } catch (const Error& e) {
    answer_text(message, SOUP_STATUS_BAD_REQUEST, e.what());
  }
}

}  // namespace fw
