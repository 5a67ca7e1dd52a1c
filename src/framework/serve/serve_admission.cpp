#include "serve_admission.hpp"

#include <sys/socket.h>

#include <chrono>
#include <cstring>

#include "bridge_injection.hpp"
#include "framework/core/app.hpp"
#include "framework/core/bridge/byte_reply_store.hpp"
#include "framework/core/bridge/page_frame_reader.hpp"
#include "framework/core/served_files/served_file.hpp"
#include "page_connection.hpp"
#include "serve_answers.hpp"
#include "serve_backend.hpp"
#include "test_control.hpp"

namespace fw {

namespace {

constexpr const char* kAdmissionKey = "velmora-admission";
constexpr const char* kUnadmittedKey = "velmora-unadmitted";
constexpr const char* kFrameSlotKey = "velmora-frame-slot";

bool declares_body(SoupServerMessage* message) {
  SoupMessageHeaders* headers = soup_server_message_get_request_headers(message);
  switch (soup_message_headers_get_encoding(headers)) {
    case SOUP_ENCODING_CONTENT_LENGTH: return soup_message_headers_get_content_length(headers) > 0;
    case SOUP_ENCODING_NONE: return false;
    default: return true;
  }
}

bool declares_small_body(SoupServerMessage* message) {
  constexpr goffset kMostTestControlBytes = 1 << 20;
  SoupMessageHeaders* headers = soup_server_message_get_request_headers(message);
  return soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH &&
         soup_message_headers_get_content_length(headers) <= kMostTestControlBytes;
}

// Closes the connection under libsoup; it sees the end and lets the connection go itself.
void drop_connection(SoupServerMessage* message) {
  if (GSocket* socket = soup_server_message_get_socket(message)) ::shutdown(g_socket_get_fd(socket), SHUT_RDWR);
}

constexpr const char* kIdleTimerKey = "velmora-idle-timer";

// A timer that closes `socket` after `ms` unless it is stopped first; it lives on the socket, so
// it goes with it.
void close_after(GSocket* socket, guint ms) {
  GSource* timer = g_timeout_source_new(ms);
  g_source_set_callback(
      timer,
      [](gpointer socket) {
        g_socket_shutdown(static_cast<GSocket*>(socket), TRUE, TRUE, nullptr);  // refused once closed
        return G_SOURCE_REMOVE;
      },
      socket, nullptr);
  g_source_attach(timer, g_main_context_get_thread_default());
  g_object_set_data_full(G_OBJECT(socket), kIdleTimerKey, timer, [](gpointer timer) {
    g_source_destroy(static_cast<GSource*>(timer));
    g_source_unref(static_cast<GSource*>(timer));
  });
}

void stop_idle_timer(GSocket* socket) { g_object_set_data(G_OBJECT(socket), kIdleTimerKey, nullptr); }

}  // namespace

Route route_of(std::string_view path) {
  if (path == kIpcPath) return Route::PageSocket;
  if (path == kPageFramePath) return Route::FramePost;
  if (path == kByteReplyPath) return Route::ByteReply;
  if (path == kServedFilePath) return Route::ServedFile;
  if (path.substr(0, kTestControlPrefix.size()) == kTestControlPrefix) return Route::TestControl;
  return Route::Assets;
}

RequestCredentials credentials_of(SoupServerMessage* message, GHashTable* query) {
  SoupMessageHeaders* headers = soup_server_message_get_request_headers(message);
  RequestCredentials request;
  request.host = header(headers, "Host");
  request.origin = header(headers, "Origin");
  request.token = query_value(query, "token");
  request.fetch_site = header(headers, "Sec-Fetch-Site");
  request.fetch_mode = header(headers, "Sec-Fetch-Mode");
  SoupMessageHeadersIter iter;
  soup_message_headers_iter_init(&iter, headers);
  const char* name;
  const char* value;
  while (soup_message_headers_iter_next(&iter, &name, &value))
    if (g_ascii_strcasecmp(name, "Cookie") == 0) request.cookie_headers.emplace_back(value);
  return request;
}

// Every route asks this one question first: which label's port, are Host, Origin and the token
// or cookie that label's, and does the request carry a body only where one is taken.
Admission ServeBackend::admit(SoupServerMessage* message) {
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
      access = decide_page_access(*admission.page, credentials, admission.page->token_spent);
      break;
    case Route::PageSocket:
    case Route::FramePost:
    case Route::ByteReply:
    case Route::ServedFile:  // the window's cookie only: an address with a token is no key to files
      access = decide_ipc_access(*admission.page, credentials, query_value(query, "label"));
      break;
  }
  if (query) g_hash_table_unref(query);
  admission.by_token = access.by_token;
  if (!access.admitted()) {
    admission.status = SOUP_STATUS_FORBIDDEN;
    admission.refusal = access.refusal;
    return admission;
  }
  // Posted calls carry bodies; the test-control addresses small ones (answers for the dialogs).
  const bool takes_body = admission.route == Route::FramePost ||
                          (admission.route == Route::TestControl && declares_small_body(message));
  if (!takes_body && declares_body(message)) {
    admission.status = SOUP_STATUS_REQUEST_ENTITY_TOO_LARGE;
    admission.refusal = "Request bodies are refused here: only posted calls carry one.\n";
    return admission;
  }
  // A copy of the address in the history or a log admits nothing once the cookie is set.
  if (admission.by_token && !options_.test_reusable_tokens) pages_.spend_token(admission.page->label);
  return admission;
}

Admission ServeBackend::admitted(SoupServerMessage* message) {
  protect(message);
  if (auto* kept = static_cast<Admission*>(g_object_get_data(G_OBJECT(message), kAdmissionKey))) return *kept;
  Admission admission = admit(message);
  if (!admission.admitted()) answer_text(message, admission.status, admission.refusal);
  return admission;
}

void ServeBackend::on_request_started(SoupServer*, SoupServerMessage* message, gpointer self) {
  static_cast<ServeBackend*>(self)->start_request(message);
}

// A new request, on a new connection or a kept one: it counts as unadmitted until its headers are
// judged, and every wait for its head or body ends after the progress time-out. Between two
// requests a kept connection is timed by close_after, not by its socket: libsoup stops reading a
// socket that times out there but leaves it open, and the browser's next request on it would wait
// for ever.
void ServeBackend::start_request(SoupServerMessage* message) {
  if (unadmitted_ >= kMostUnadmitted) {
    drop_connection(message);
    return;
  }
  if (GSocket* socket = soup_server_message_get_socket(message)) {
    stop_idle_timer(socket);
    g_socket_set_timeout(socket, static_cast<guint>(options_.progress_timeout.count()));
  }
  ++unadmitted_;
  struct Counted {
    std::weak_ptr<ServeBackend*> alive;
  };
  g_object_set_data_full(G_OBJECT(message), kUnadmittedKey, new Counted{alive_}, [](gpointer data) {
    auto* counted = static_cast<Counted*>(data);
    if (auto backend = counted->alive.lock()) --(*backend)->unadmitted_;
    delete counted;
  });
  g_signal_connect(message, "got-headers", G_CALLBACK(+[](SoupServerMessage* message, gpointer self) {
                     static_cast<ServeBackend*>(self)->judge_headers(message);
                   }),
                   this);
  g_signal_connect(message, "finished", G_CALLBACK(+[](SoupServerMessage* message, gpointer self) {
                     // The page's socket has left HTTP and stays open with its page.
                     auto* kept = static_cast<Admission*>(g_object_get_data(G_OBJECT(message), kAdmissionKey));
                     if (kept && kept->route == Route::PageSocket) return;
                     GSocket* socket = soup_server_message_get_socket(message);
                     if (!socket || g_socket_is_closed(socket)) return;
                     g_socket_set_timeout(socket, 0);
                     close_after(socket, static_cast<guint>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                static_cast<ServeBackend*>(self)->options_.progress_timeout)
                                                                .count()));
                   }),
                   this);
}

// Judged before any body is read: a refused request is answered and closed unread.
void ServeBackend::judge_headers(SoupServerMessage* message) {
  g_object_set_data(G_OBJECT(message), kUnadmittedKey, nullptr);
  Admission admission = admit(message);
  if (!admission.admitted()) {
    refuse_unread(message, admission.status, admission.refusal);
    return;
  }
  if (admission.route == Route::PageSocket) {
    // The page's socket may stay quiet for as long as the page is open.
    if (GSocket* socket = soup_server_message_get_socket(message)) g_socket_set_timeout(socket, 0);
  }
  const std::string label = admission.page->label;
  const Route route = admission.route;
  g_object_set_data_full(G_OBJECT(message), kAdmissionKey, new Admission(std::move(admission)),
                         [](gpointer data) { delete static_cast<Admission*>(data); });
  if (route == Route::FramePost) admit_frame(message, label);
}

// A posted call's body is only read for a page whose connection is open, and at most
// kMostFramesInFlight at a time per label; later ones wait, unread, for a slot.
void ServeBackend::admit_frame(SoupServerMessage* message, const std::string& label) {
  const char* method = soup_server_message_get_method(message);
  if (!method || std::strcmp(method, "POST") != 0) return;  // answered 405 by its route
  if (auto refusal = frame_length_refusal(declared_frame_length(message))) {
    refuse_unread(message, declared_frame_length(message) ? SOUP_STATUS_REQUEST_ENTITY_TOO_LARGE
                                                          : SOUP_STATUS_LENGTH_REQUIRED,
                  *refusal);
    return;
  }
  auto found = connections_.find(label);
  if (found == connections_.end() || !found->second->open()) {
    refuse_unread(message, SOUP_STATUS_CONFLICT, "The page's connection is not open.\n");
    return;
  }
  FrameSlots& slots = frame_slots_[label];
  if (slots.in_flight < kMostFramesInFlight) {
    start_frame(message, label);
    return;
  }
  if (slots.waiting.size() >= kMostWaitingFrames) {
    refuse_unread(message, SOUP_STATUS_SERVICE_UNAVAILABLE,
                  "Too many calls with large arguments are waiting; the call was not run.\n");
    return;
  }
  soup_server_message_pause(message);
  slots.waiting.push_back(SOUP_SERVER_MESSAGE(g_object_ref(message)));
}

void ServeBackend::start_frame(SoupServerMessage* message, const std::string& label) {
  ++frame_slots_[label].in_flight;
  struct Slot {
    std::weak_ptr<ServeBackend*> alive;
    std::string label;
  };
  // The slot is given back when the request is done with, however it ends.
  g_object_set_data_full(G_OBJECT(message), kFrameSlotKey, new Slot{alive_, label}, [](gpointer data) {
    std::unique_ptr<Slot> slot(static_cast<Slot*>(data));
    if (auto backend = slot->alive.lock()) (*backend)->end_frame(slot->label);
  });
  collect_frame_body(message);
}

void ServeBackend::end_frame(const std::string& label) {
  auto found = frame_slots_.find(label);
  if (found == frame_slots_.end()) return;
  FrameSlots& slots = found->second;
  if (slots.in_flight) --slots.in_flight;
  // Posted on: the message being let go may be inside libsoup's clean-up.
  app_->loop().post([this, label, alive = std::weak_ptr<ServeBackend*>(alive_)] {
    if (!alive.lock()) return;
    auto found = frame_slots_.find(label);
    if (found == frame_slots_.end()) return;
    FrameSlots& slots = found->second;
    while (slots.in_flight < kMostFramesInFlight && !slots.waiting.empty()) {
      SoupServerMessage* next = slots.waiting.front();
      slots.waiting.pop_front();
      start_frame(next, label);
      soup_server_message_unpause(next);
      g_object_unref(next);
    }
  });
}

}  // namespace fw
