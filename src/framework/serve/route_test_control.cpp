/*
 * Passes a test-control request to TestControl and copies its reply into the response. It is
 * reached through answer_asset, which has admitted the request and catches what is thrown here.
 * Admission lets in only bodies with a declared length of at most 1 << 20, or 1048576, bytes.
 */
#include <libsoup/soup.h>

#include "serve_answers.hpp"
#include "serve_backend.hpp"
#include "test_control.hpp"

namespace fw {

// Admitted like the page's files (answer_asset); exists only with --test-control.
void ServeBackend::answer_test_control(SoupServerMessage* message, std::string_view name, GHashTable* query) {
  if (!test_control_) {
    answer_text(message, SOUP_STATUS_NOT_FOUND, "Not found: test control is off; start with --test-control.\n");
    return;
  }
  GBytes* body = soup_message_body_flatten(soup_server_message_get_request_body(message));
  gsize size = 0;
  // `data` points into `body`, so the unref must wait until handle() has returned.
  const auto* data = static_cast<const char*>(g_bytes_get_data(body, &size));
  const PageLabel* page = page_of(message);
  const TestControl::Reply reply =
      test_control_->handle(soup_server_message_get_method(message), name, page ? page->label : std::string(),
                            query_value(query, "label"), std::string_view(data, size));
  g_bytes_unref(body);
  soup_server_message_set_status(message, reply.status, nullptr);
  soup_message_headers_replace(soup_server_message_get_response_headers(message), "Cache-Control", "no-store");
  // SOUP_MEMORY_COPY is needed because `reply` is a local that ends with this function.
  soup_server_message_set_response(message, reply.content_type.c_str(), SOUP_MEMORY_COPY, reply.body.data(),
                                   reply.body.size());
}

}  // namespace fw
