#include "serve_admission.hpp"

#include "framework/core/byte_reply_store.hpp"
#include "framework/core/page_frame_reader.hpp"
#include "bridge_injection.hpp"
#include "serve_answers.hpp"
#include "serve_backend.hpp"
#include "test_control.hpp"

namespace fw {

Route route_of(std::string_view path) {
  if (path == kIpcPath) return Route::PageSocket;
  if (path == kPageFramePath) return Route::FramePost;
  if (path == kByteReplyPath) return Route::ByteReply;
  if (path.substr(0, kTestControlPrefix.size()) == kTestControlPrefix) return Route::TestControl;
  return Route::Assets;
}

RequestCredentials credentials_of(SoupServerMessage* message, GHashTable* query) {
  SoupMessageHeaders* headers = soup_server_message_get_request_headers(message);
  RequestCredentials request;
  request.host = header(headers, "Host");
  request.origin = header(headers, "Origin");
  request.token = query_value(query, "token");
  SoupMessageHeadersIter iter;
  soup_message_headers_iter_init(&iter, headers);
  const char* name;
  const char* value;
  while (soup_message_headers_iter_next(&iter, &name, &value))
    if (g_ascii_strcasecmp(name, "Cookie") == 0) request.cookie_headers.emplace_back(value);
  return request;
}

// Every route asks this one question first: which label's port, and are Host, Origin and the
// token or cookie that label's.
Admission ServeBackend::admit(SoupServerMessage* message) const {
  Admission admission;
  GUri* uri = soup_server_message_get_uri(message);
  const char* path = uri ? g_uri_get_path(uri) : nullptr;
  admission.route = route_of(path && *path ? path : "/");
  admission.page = page_of(message);
  if (!admission.page) {
    admission.status = SOUP_STATUS_FORBIDDEN;
    admission.refusal = kNoLabelRefusal;
    return admission;
  }
  const char* query_text = uri ? g_uri_get_query(uri) : nullptr;
  GHashTable* query = query_text ? g_uri_parse_params(query_text, -1, "&", G_URI_PARAMS_NONE, nullptr) : nullptr;
  const RequestCredentials credentials = credentials_of(message, query);
  AccessDecision access;
  switch (admission.route) {
    case Route::Assets:
    case Route::TestControl:
      access = decide_page_access(*admission.page, credentials);
      break;
    case Route::PageSocket:
    case Route::FramePost:
    case Route::ByteReply:
      access = decide_ipc_access(*admission.page, credentials, query_value(query, "label"));
      break;
  }
  if (query) g_hash_table_unref(query);
  admission.by_token = access.by_token;
  if (!access.admitted()) {
    admission.status = SOUP_STATUS_FORBIDDEN;
    admission.refusal = access.refusal;
  }
  return admission;
}

}  // namespace fw
