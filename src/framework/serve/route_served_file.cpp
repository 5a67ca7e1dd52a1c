/*
 * Serves files of the data folder to the window whose port was asked. After admission by cookie
 * and a method check, the request is reduced to label, path and Range header; answer_served_file
 * makes the answer from these and send_file_answer puts it on the message.
 */
#include <libsoup/soup.h>

#include <cstring>

#include "framework/core/app.hpp"
#include "framework/core/served_files/served_file.hpp"
#include "framework/core/served_files/soup_file_answer.hpp"
#include "serve_answers.hpp"
#include "serve_backend.hpp"

namespace fw {

void ServeBackend::on_served_file_request(SoupServer*, SoupServerMessage* message, const char*, GHashTable* query,
                                          void* self) {
  try {
    static_cast<ServeBackend*>(self)->answer_served_file_request(message, query);
  } catch (const std::exception& e) {
    answer_text(message, SOUP_STATUS_INTERNAL_SERVER_ERROR, std::string("Answering the request failed: ") + e.what());
  }
}

// A file of the data folder for the window of the port asked on, streamed from disk.
void ServeBackend::answer_served_file_request(SoupServerMessage* message, GHashTable* query) {
  const Admission admission = admitted(message);
  if (!admission.admitted()) return;
  // Unlike the page's assets, HEAD is refused here too.
  if (std::strcmp(soup_server_message_get_method(message), "GET") != 0) {
    answer_not_allowed(message, "GET", "Method not allowed: files are only read.\n");
    return;
  }
  const auto path = query_value(query, "path");
  SoupMessageHeaders* asked = soup_server_message_get_request_headers(message);
  // A missing `path` or Range is passed on as an empty optional instead of being refused here. The
  // label is the admitted port's, so the query cannot choose another window.
  send_file_answer(message, answer_served_file(*app_, admission.page->label,
                                               path ? std::optional<std::string>(*path) : std::nullopt,
                                               header(asked, "Range")));
}

}  // namespace fw
