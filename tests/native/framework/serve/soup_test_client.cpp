/*
 * Runs libsoup and GIO exchanges asynchronously on the default main context and makes each look
 * synchronous to the test. A call starts the operation, gives its callback a counted reference to
 * a shared state, then turns the context until the callback marks that state finished or the limit
 * passes. The server answers on the same context, so simply blocking for a reply would keep that
 * reply from ever being produced. WebSocket events fill their state in the same way, whenever a
 * later wait turns the context.
 */
#include "soup_test_client.hpp"

#include <libsoup/soup.h>

#include <algorithm>

namespace test {

namespace {

// Async callbacks may come after the test gave up waiting: they own a reference to what they fill.
template <class T>
gpointer hold(const std::shared_ptr<T>& state) {
  return new std::shared_ptr<T>(state);
}

// Takes back the reference boxed by hold() and frees the box. It must run exactly once for each
// hold() and with the same T, because the void pointer carries no type to check.
template <class T>
std::shared_ptr<T> release(gpointer data) {
  auto* held = static_cast<std::shared_ptr<T>*>(data);
  std::shared_ptr<T> state = std::move(*held);
  delete held;
  return state;
}

struct PendingReply {
  HttpReply reply;
  bool done = false;
  // The completion callback drops this reference, even when it comes after the time-out, so the
  // pointer must not be used once `done` is set.
  SoupMessage* message = nullptr;
};

Headers headers_of(SoupMessageHeaders* headers) {
  Headers list;
  SoupMessageHeadersIter iter;
  soup_message_headers_iter_init(&iter, headers);
  const char* name;
  const char* value;
  while (soup_message_headers_iter_next(&iter, &name, &value)) list.emplace_back(name, value);
  return list;
}

// Appending keeps repeated names as separate headers, where replacing would leave just the last
// one.
void add_headers(SoupMessage* message, const Headers& headers) {
  SoupMessageHeaders* request = soup_message_get_request_headers(message);
  for (const auto& [name, value] : headers) soup_message_headers_append(request, name.c_str(), value.c_str());
}

// Header names ignore case in HTTP, so "set-cookie" finds "Set-Cookie".
bool same_name(const std::string& a, const std::string& b) { return g_ascii_strcasecmp(a.c_str(), b.c_str()) == 0; }

}  // namespace

// Each iteration may block until some source is ready; the timer is itself such a source, so the
// limit ends the wait even when nothing else happens. `done` is called before each iteration and
// once more at the end, so it must bear repeated calls, and a condition met together with the
// time-out still counts as held.
bool spin_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  bool timed_out = false;
  guint timer = g_timeout_add(
      static_cast<guint>(limit.count()),
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &timed_out);
  while (!done() && !timed_out) g_main_context_iteration(nullptr, TRUE);
  // A timer that fired has already removed itself, and GLib complains about removing an unknown
  // id. One that has not fired must go now, since it points at the local `timed_out`.
  if (!timed_out) g_source_remove(timer);
  return done();
}

std::string HttpReply::header(const std::string& name) const {
  for (const auto& [key, value] : headers)
    if (same_name(key, name)) return value;
  return "";
}

// Repeats stay separate and in order, which matters for Set-Cookie: each cookie comes in a header
// of its own.
std::vector<std::string> HttpReply::all(const std::string& name) const {
  std::vector<std::string> values;
  for (const auto& [key, value] : headers)
    if (same_name(key, name)) values.push_back(value);
  return values;
}

TestClient::TestClient() : session_(soup_session_new()) {
  // The server under test must answer on its own; the default time-out only hides hangs longer.
  soup_session_set_timeout(session_, 20);
}

// Aborting cancels what is still in flight; a callback that comes later fills the state it holds,
// not this client.
TestClient::~TestClient() {
  soup_session_abort(session_);
  g_object_unref(session_);
}

HttpReply TestClient::request(const std::string& method, const std::string& url, const Headers& headers,
                              std::chrono::milliseconds limit) {
  return request(method, url, headers, std::nullopt, limit);
}

HttpReply TestClient::request(const std::string& method, const std::string& url, const Headers& headers,
                              const std::optional<std::string>& body, std::chrono::milliseconds limit) {
  auto pending = std::make_shared<PendingReply>();
  pending->message = soup_message_new(method.c_str(), url.c_str());
  // libsoup gives no message for a URL it cannot parse; the caller then sees `answered` false and
  // status 0, as after a time-out.
  if (!pending->message) return {};
  add_headers(pending->message, headers);
  // An empty string still counts as a body and sets the content type; just nullopt sends none.
  if (body) {
    GBytes* bytes = g_bytes_new(body->data(), body->size());
    soup_message_set_request_body_from_bytes(pending->message, "application/json", bytes);
    g_bytes_unref(bytes);
  }
  GCancellable* cancel = g_cancellable_new();
  soup_session_send_and_read_async(
      session_, pending->message, G_PRIORITY_DEFAULT, cancel,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto state = release<PendingReply>(data);
        GError* error = nullptr;
        GBytes* body = soup_session_send_and_read_finish(SOUP_SESSION(source), result, &error);
        // Null means the exchange failed or was cancelled. A refusal such as 403 still has a body,
        // perhaps an empty one, and so counts as answered.
        if (body) {
          gsize size = 0;
          const auto* bytes = static_cast<const char*>(g_bytes_get_data(body, &size));
          state->reply.answered = true;
          state->reply.status = soup_message_get_status(state->message);
          // The data pointer of an empty GBytes may be null, which assign() must not be given.
          state->reply.body.assign(bytes ? bytes : "", size);
          state->reply.headers = headers_of(soup_message_get_response_headers(state->message));
          g_bytes_unref(body);
        }
        g_clear_error(&error);
        state->done = true;
        g_object_unref(state->message);
      },
      hold(pending));
  spin_until([&] { return pending->done; }, limit);
  // Cancelling does not finish the operation here: the callback still comes on a later turn of the
  // context, with an error, and frees the message and its hold on the state.
  if (!pending->done) g_cancellable_cancel(cancel);
  g_object_unref(cancel);
  return pending->reply;
}

unsigned raw_request_status(unsigned short port, const std::string& request_text) {
  struct Exchange {
    std::string request;
    std::string answer;
    bool done = false;
    GSocketConnection* connection = nullptr;
    char buffer[4096];
  };
  auto exchange = std::make_shared<Exchange>();
  exchange->request = request_text;
  GSocketClient* client = g_socket_client_new();
  g_socket_client_connect_to_host_async(
      client, "127.0.0.1", port, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto state = release<Exchange>(data);
        state->connection = g_socket_client_connect_to_host_finish(G_SOCKET_CLIENT(source), result, nullptr);
        // Without a connection there is nothing to read, so the wait ends at once and the empty
        // answer becomes status 0.
        if (!state->connection) {
          state->done = true;
          return;
        }
        GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(state->connection));
        gsize written = 0;
        g_output_stream_write_all(out, state->request.data(), state->request.size(), &written, nullptr, nullptr);
        GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(state->connection));
        // The status line comes in the first read on loopback; one read is enough.
        g_input_stream_read_async(
            in, state->buffer, sizeof state->buffer, G_PRIORITY_DEFAULT, nullptr,
            [](GObject* stream, GAsyncResult* read, gpointer inner) {
              auto exchange = release<Exchange>(inner);
              gssize got = g_input_stream_read_finish(G_INPUT_STREAM(stream), read, nullptr);
              if (got > 0) exchange->answer.assign(exchange->buffer, static_cast<std::size_t>(got));
              exchange->done = true;
              g_object_unref(exchange->connection);
            },
            hold(state));
      },
      hold(exchange));
  spin_until([&] { return exchange->done; });
  g_object_unref(client);
  const std::string& answer = exchange->answer;
  // "HTTP/1.1 403 Forbidden"
  if (answer.size() < 12 || answer.compare(0, 5, "HTTP/") != 0) return 0;
  // In "HTTP/1.1 403 Forbidden" the code starts at index 9, after eight characters and a space,
  // and takes three: hence the minimum length of 12.
  return static_cast<unsigned>(std::stoul(answer.substr(9, 3)));
}

struct TestSocket::State {
  SoupWebsocketConnection* connection = nullptr;
  SoupMessage* message = nullptr;
  bool finished = false;  // the handshake ended, either way
  bool closed = false;
  // Stays 0 while the handshake is pending and when it succeeded.
  unsigned refusal_status = 0;
  std::vector<std::string> frames;
};

TestSocket::TestSocket(TestClient& client, const std::string& url, const Headers& headers)
    : state_(std::make_shared<State>()) {
  state_->message = soup_message_new("GET", url.c_str());
  add_headers(state_->message, headers);
  soup_session_websocket_connect_async(
      client.session(), state_->message, nullptr, nullptr, G_PRIORITY_DEFAULT, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto state = release<State>(data);
        GError* error = nullptr;
        state->connection = soup_session_websocket_connect_finish(SOUP_SESSION(source), result, &error);
        state->finished = true;
        if (!state->connection) {
          state->refusal_status = soup_message_get_status(state->message);
          g_clear_error(&error);
          return;
        }
        // Replies to a large call are small; the page's limit matters only in the other direction.
        soup_websocket_connection_set_max_incoming_payload_size(state->connection, 64u << 20);
        // Both handlers get the bare state pointer without a reference, so the destructor has to
        // disconnect them before it lets the state go.
        g_signal_connect(state->connection, "message",
                         G_CALLBACK(+[](SoupWebsocketConnection*, gint type, GBytes* frame, gpointer self) {
                           if (type != SOUP_WEBSOCKET_DATA_TEXT) return;
                           gsize size = 0;
                           const auto* bytes = static_cast<const char*>(g_bytes_get_data(frame, &size));
                           static_cast<State*>(self)->frames.emplace_back(bytes, size);
                         }),
                         state.get());
        g_signal_connect(state->connection, "closed",
                         G_CALLBACK(+[](SoupWebsocketConnection*, gpointer self) {
                           static_cast<State*>(self)->closed = true;
                         }),
                         state.get());
      },
      hold(state_));
  spin_until([this] { return state_->finished; });
}

TestSocket::~TestSocket() {
  if (state_->connection) {
    g_signal_handlers_disconnect_by_data(state_->connection, state_.get());
    if (soup_websocket_connection_get_state(state_->connection) == SOUP_WEBSOCKET_STATE_OPEN)
      soup_websocket_connection_close(state_->connection, SOUP_WEBSOCKET_CLOSE_NORMAL, nullptr);
    g_object_unref(state_->connection);
  }
  if (state_->message) g_object_unref(state_->message);
}

bool TestSocket::connected() const { return state_->connection != nullptr; }

unsigned TestSocket::refusal_status() const { return state_->refusal_status; }

// Text for a socket that is not open is dropped silently; a test notices it by the missing reply.
void TestSocket::send(const std::string& text) {
  if (!state_->connection || soup_websocket_connection_get_state(state_->connection) != SOUP_WEBSOCKET_STATE_OPEN)
    return;
  GBytes* bytes = g_bytes_new(text.data(), text.size());
  soup_websocket_connection_send_message(state_->connection, SOUP_WEBSOCKET_DATA_TEXT, bytes);
  g_bytes_unref(bytes);
}

// `count` is the total since the handshake, as frames are never cleared: after one reply, waiting
// for the next takes 2.
bool TestSocket::wait_for_frames(std::size_t count, std::chrono::milliseconds limit) {
  return spin_until([&] { return state_->frames.size() >= count; }, limit);
}

// A refused handshake never sets `closed`, so waiting on such a socket runs to the limit and
// returns false.
bool TestSocket::wait_closed(std::chrono::milliseconds limit) {
  return spin_until([&] { return state_->closed; }, limit);
}

bool TestSocket::closed() const { return state_->closed; }

// This just begins the closing; closed() turns true when the "closed" signal arrives, which needs
// the context to turn, as in wait_closed().
void TestSocket::close() {
  if (state_->connection && soup_websocket_connection_get_state(state_->connection) == SOUP_WEBSOCKET_STATE_OPEN)
    soup_websocket_connection_close(state_->connection, SOUP_WEBSOCKET_CLOSE_NORMAL, nullptr);
}

// The list grows whenever the context runs, so references to single frames may dangle after
// another wait.
const std::vector<std::string>& TestSocket::frames() const { return state_->frames; }

}  // namespace test
