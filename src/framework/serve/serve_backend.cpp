#include "serve_backend.hpp"

#include <libsoup/soup.h>

#include <cstdio>
#include <memory>
#include <cstring>

#include "bridge_injection.hpp"
#include "dialog_request_json.hpp"
#include "framework/core/app.hpp"
#include "framework/core/asset_serving.hpp"
#include "framework/core/byte_reply_store.hpp"
#include "framework/core/error.hpp"
#include "framework/core/frame_body.hpp"
#include "framework/core/gbytes.hpp"
#include "framework/core/page_frame_reader.hpp"
#include "page_connection.hpp"
#include "request_access.hpp"

namespace fw {

namespace {

constexpr const char* kLabelKey = "velmora-ipc-label";
constexpr const char* kFrameBodyKey = "velmora-frame-body";

std::optional<std::uint64_t> declared_length(SoupServerMessage* message) {
  SoupMessageHeaders* headers = soup_server_message_get_request_headers(message);
  if (soup_message_headers_get_encoding(headers) != SOUP_ENCODING_CONTENT_LENGTH) return std::nullopt;
  return static_cast<std::uint64_t>(soup_message_headers_get_content_length(headers));
}

// libsoup reads a whole body before any handler answers; a refused one is answered here on the
// connection taken over from it, which then closes, so none of the body is read.
void refuse_unread(SoupServerMessage* message, guint status, const std::string& text) {
  GIOStream* connection = soup_server_message_steal_connection(message);
  if (!connection) return;
  const std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + soup_status_get_phrase(status) +
                             "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                             std::to_string(text.size()) +
                             "\r\nX-Frame-Options: DENY\r\nContent-Security-Policy: frame-ancestors 'none'"
                             "\r\nCross-Origin-Opener-Policy: same-origin\r\nConnection: close\r\n\r\n" + text;
  GOutputStream* out = g_io_stream_get_output_stream(connection);
  // A few hundred bytes on loopback: the socket's buffer takes them at once.
  g_output_stream_write_all(out, answer.data(), answer.size(), nullptr, nullptr, nullptr);
  g_io_stream_close(connection, nullptr, nullptr);
  g_object_unref(connection);
}

// A posted frame's body goes straight into one buffer of its declared length instead of libsoup's
// chunk list and its flattened copy: a call with 80 MB of bytes then costs its size about once.
// A length over the cap, or none, is answered before any of the body is read.
void collect_frame_body(SoupServerMessage* message, void*) {
  GUri* uri = soup_server_message_get_uri(message);
  const char* method = soup_server_message_get_method(message);
  if (!uri || !method || std::strcmp(method, "POST") != 0 || g_uri_get_path(uri) != kPageFramePath) return;
  soup_message_body_set_accumulate(soup_server_message_get_request_body(message), FALSE);
  const auto declared = declared_length(message);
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

void on_request_started(SoupServer*, SoupServerMessage* message, gpointer) {
  g_signal_connect(message, "got-headers", G_CALLBACK(collect_frame_body), nullptr);
}

std::optional<std::string_view> header(SoupMessageHeaders* headers, const char* name) {
  const char* value = soup_message_headers_get_one(headers, name);
  if (!value) return std::nullopt;
  return std::string_view(value);
}

std::optional<std::string_view> query_value(GHashTable* query, const char* name) {
  if (!query) return std::nullopt;
  const auto* value = static_cast<const char*>(g_hash_table_lookup(query, name));
  if (!value) return std::nullopt;
  return std::string_view(value);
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

void answer_text(SoupServerMessage* message, guint status, const std::string& text) {
  soup_server_message_set_status(message, status, nullptr);
  soup_server_message_set_response(message, "text/plain; charset=utf-8", SOUP_MEMORY_COPY, text.data(), text.size());
}

constexpr const char* kNoLabelRefusal = "Forbidden: no window is served on this port.\n";

// No page of ours is ever framed, and none shares a browsing context group with another site's.
void protect(SoupServerMessage* message) {
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  soup_message_headers_replace(headers, "X-Frame-Options", "DENY");
  soup_message_headers_replace(headers, "Content-Security-Policy", "frame-ancestors 'none'");
  soup_message_headers_replace(headers, "Cross-Origin-Opener-Policy", "same-origin");
}

bool is_html(std::string_view content_type) { return content_type.substr(0, 9) == "text/html"; }

const WindowConfig* configured_window(const AppConfig& config, std::string_view label) {
  for (const auto* list : {&config.windows, &config.runtime_windows})
    for (const auto& window : *list)
      if (window.label == label) return &window;
  return nullptr;
}

}  // namespace

ServeBackend::ServeBackend(const BackendOptions& options)
    : options_(options), alive_(std::make_shared<ServeBackend*>(this)) {}

ServeBackend::~ServeBackend() {
  for (auto& [label, connection] : connections_) connection->window()->disconnect(connection.get());
  connections_.clear();
  for (auto& connection : closing_) connection->window()->disconnect(connection.get());
  closing_.clear();
  if (server_) soup_server_disconnect(server_);
  for (SoupServerMessage* message : held_back_) g_object_unref(message);
  if (server_) g_object_unref(server_);
}

void ServeBackend::initialize(App& app) {
  app_ = &app;
  const AppConfig& config = app.context().app_config;
  pages_ = PageRegistry(config.windows, config.runtime_windows);
  server_ = SOUP_SERVER(g_object_new(SOUP_TYPE_SERVER, nullptr));
  // Request bodies have no size limit in libsoup's server; the WebSocket's incoming payload
  // limit is raised per connection (PageConnection).
  soup_server_add_handler(server_, nullptr, &ServeBackend::on_request, this, nullptr);
  g_signal_connect(server_, "request-started", G_CALLBACK(on_request_started), nullptr);
  const std::string ipc_path(kIpcPath);
  // Compressing loopback frames only costs time: most of a large byte array's transfer went to
  // deflate in the browser.
  soup_server_remove_websocket_extension(server_, SOUP_TYPE_WEBSOCKET_EXTENSION_DEFLATE);
  soup_server_add_handler(server_, ipc_path.c_str(), &ServeBackend::on_ipc_request, this, nullptr);
  soup_server_add_websocket_handler(server_, ipc_path.c_str(), nullptr, nullptr, &ServeBackend::on_ipc_open, this,
                                    nullptr);
  soup_server_add_handler(server_, std::string(kPageFramePath).c_str(), &ServeBackend::on_frame_request, this,
                          nullptr);
  soup_server_add_handler(server_, std::string(kByteReplyPath).c_str(), &ServeBackend::on_byte_reply_request, this,
                          nullptr);
  if (options_.test_control) {
    const TestControlFactory make_test_control = installed_test_control();
    if (!make_test_control) throw Error("Reading the command line failed: unknown option \"--test-control\"");
    test_control_ = make_test_control(app, [this](std::string_view label) -> RecordedWindowControls* {
      auto found = controls_.find(label);
      return found == controls_.end() ? nullptr : found->second.get();
    });
  }
}

void ServeBackend::open_window(App& app, const std::shared_ptr<Window>& window) {
  const std::string label = window->label();
  auto close = [&app, label, alive = std::weak_ptr<ServeBackend*>(alive_)] {
    // Later, not inside the page's call that asked for it.
    app.loop().post([&app, label, alive] {
      if (alive.lock()) app.close_window(label);
    });
  };
  auto resized = [&app, label](int width, int height) {
    app.emit_to(label, std::string(kResizedEvent), {{"width", width}, {"height", height}});
  };
  auto& controls = controls_[label];
  controls = std::make_unique<RecordedWindowControls>(window->config(), std::move(close), std::move(resized));
  window->set_controls(controls.get());
}

void ServeBackend::accept(App& app) {
  // Each label on a port of its own: its own origin, so one page cannot read or drive another's.
  for (const auto& page : pages_.labels()) {
    const std::uint16_t wanted = page.label == pages_.labels().front().label ? options_.port : 0;
    pages_.set_port(page.label, listen_on(wanted));
  }
  port_ = pages_.labels().empty() ? 0 : pages_.labels().front().port;
  for (const auto& line : page_addresses()) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
  }
  std::fflush(stdout);
}

std::uint16_t ServeBackend::listen_on(std::uint16_t port) {
  GError* error = nullptr;
  GSocket* socket = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, &error);
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* address = g_inet_socket_address_new(loopback, port);
  g_object_unref(loopback);
  bool listening = socket && g_socket_bind(socket, address, TRUE, &error) && g_socket_listen(socket, &error) &&
                   soup_server_listen_socket(server_, socket, SoupServerListenOptions(0), &error);
  g_object_unref(address);
  std::uint16_t bound = 0;
  if (listening) {
    GSocketAddress* local = g_socket_get_local_address(socket, &error);
    if (local) {
      bound = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(local));
      g_object_unref(local);
    } else {
      listening = false;
    }
  }
  if (socket) g_object_unref(socket);
  if (!listening) {
    std::string cause = error ? error->message : "unknown error";
    g_clear_error(&error);
    throw Error("Starting the loopback server failed: " + cause);
  }
  return bound;
}

void ServeBackend::close_window(App& app, const std::shared_ptr<Window>& window) {
  if (test_control_) test_control_->dialogs(window->label()).cancel(window->label());
  close_connection_of(window->label());
  if (auto found = controls_.find(window->label()); found != controls_.end()) {
    if (window->controls() == found->second.get()) window->set_controls(nullptr);
    controls_.erase(found);
  }
}

void ServeBackend::shutdown(App& app) {
  if (test_control_) test_control_->cancel_all_dialogs();
  for (auto& [label, connection] : connections_) {
    connection->window()->disconnect(connection.get());
    connection->close(SOUP_WEBSOCKET_CLOSE_GOING_AWAY);
  }
  connections_.clear();
  for (auto& connection : closing_) connection->window()->disconnect(connection.get());
  closing_.clear();
  for (auto& [label, controls] : controls_)
    if (auto window = app.window(label); window && window->controls() == controls.get()) window->set_controls(nullptr);
  controls_.clear();
  if (server_) soup_server_disconnect(server_);
  for (SoupServerMessage* message : held_back_) g_object_unref(message);
  held_back_.clear();
}

void ServeBackend::show_dialog(App&, const std::shared_ptr<Window>& window, DialogRequest request,
                               std::function<void(Json)> done) {
  if (!test_control_) {
    done(nullptr);
    return;
  }
  test_control_->dialogs(window->label()).show(window->label(), dialog_request_json(request), std::move(done));
}

std::vector<std::string> ServeBackend::page_addresses() const {
  std::vector<std::string> lines;
  for (const auto& page : pages_.labels())
    lines.push_back(page.label + " http://127.0.0.1:" + std::to_string(page.port) + page.page_path +
                    "?token=" + page.token);
  return lines;
}

std::uint16_t ServeBackend::port(std::string_view label) const {
  const PageLabel* page = pages_.find(label);
  return page ? page->port : 0;
}

const PageLabel* ServeBackend::page_of(SoupServerMessage* message) const {
  GSocketAddress* local = soup_server_message_get_local_address(message);
  if (!local || !G_IS_INET_SOCKET_ADDRESS(local)) return nullptr;
  return pages_.by_port(g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(local)));
}

const std::string* ServeBackend::token(std::string_view label) const {
  const PageLabel* page = pages_.find(label);
  return page ? &page->token : nullptr;
}

const RecordedWindowState* ServeBackend::window_state(std::string_view label) const {
  auto found = controls_.find(label);
  return found == controls_.end() ? nullptr : &found->second->state();
}

void ServeBackend::on_request(SoupServer*, SoupServerMessage* message, const char* path, GHashTable* query,
                              void* self) {
  try {
    static_cast<ServeBackend*>(self)->answer(message, path, query);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Answering %s failed: %s\n", path ? path : "/", e.what());
    answer_text(message, SOUP_STATUS_INTERNAL_SERVER_ERROR, std::string("Answering the request failed: ") + e.what());
  }
}

void ServeBackend::answer(SoupServerMessage* message, const char* raw_path, GHashTable* query) {
  protect(message);
  const PageLabel* page = page_of(message);
  if (!page) {
    answer_text(message, SOUP_STATUS_FORBIDDEN, kNoLabelRefusal);
    return;
  }
  const AccessDecision access = decide_page_access(*page, credentials_of(message, query));
  if (!access.admitted()) {
    answer_text(message, SOUP_STATUS_FORBIDDEN, access.refusal);
    return;
  }
  const std::string_view requested = raw_path ? raw_path : "";
  if (requested.substr(0, kTestControlPrefix.size()) == kTestControlPrefix) {
    answer_test_control(message, requested.substr(kTestControlPrefix.size()), query);
    return;
  }
  const char* method = soup_server_message_get_method(message);
  if (std::strcmp(method, "GET") != 0 && std::strcmp(method, "HEAD") != 0) {
    soup_message_headers_replace(soup_server_message_get_response_headers(message), "Allow", "GET, HEAD");
    answer_text(message, SOUP_STATUS_METHOD_NOT_ALLOWED, "Method not allowed: the page's files are only read.\n");
    return;
  }
  const std::string path = raw_path && *raw_path ? raw_path : "/";
  if (!options_.test_hold_back_path.empty() && path == options_.test_hold_back_path) {
    soup_server_message_pause(message);
    held_back_.push_back(SOUP_SERVER_MESSAGE(g_object_ref(message)));
    return;
  }

  std::optional<ServedAsset> served = serve_asset(app_->context().asset_table, path);
  if (!served) {
    answer_text(message, SOUP_STATUS_NOT_FOUND, "Not found: the page holds no file " + path + ".\n");
    return;
  }
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  if (access.by_token) soup_message_headers_append(headers, "Set-Cookie", page_cookie(*page).c_str());
  // The first address carries the token: it must not travel on to other sites in a Referer.
  soup_message_headers_replace(headers, "Referrer-Policy", "same-origin");
  if (is_html(served->content_type)) {
    served->bytes = insert_after_head(served->bytes, bridge_script_element(page->label));
    soup_message_headers_replace(headers, "Cache-Control", "no-store");
  }
  soup_message_headers_replace(headers, "Content-Type", served->content_type.c_str());
  GBytes* body = gbytes_taking(std::move(served->bytes));
  soup_message_body_append_bytes(soup_server_message_get_response_body(message), body);
  g_bytes_unref(body);
  soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
}

void ServeBackend::answer_test_control(SoupServerMessage* message, std::string_view name, GHashTable* query) {
  if (!test_control_) {
    answer_text(message, SOUP_STATUS_NOT_FOUND, "Not found: test control is off; start with --test-control.\n");
    return;
  }
  GBytes* body = soup_message_body_flatten(soup_server_message_get_request_body(message));
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(body, &size));
  const PageLabel* page = page_of(message);
  const TestControl::Reply reply =
      test_control_->handle(soup_server_message_get_method(message), name, page ? page->label : std::string(),
                            query_value(query, "label"), std::string_view(data, size));
  g_bytes_unref(body);
  soup_server_message_set_status(message, reply.status, nullptr);
  soup_message_headers_replace(soup_server_message_get_response_headers(message), "Cache-Control", "no-store");
  soup_server_message_set_response(message, reply.content_type.c_str(), SOUP_MEMORY_COPY, reply.body.data(),
                                   reply.body.size());
}

void ServeBackend::on_ipc_request(SoupServer*, SoupServerMessage* message, const char*, GHashTable* query,
                                  void* self) {
  static_cast<ServeBackend*>(self)->check_ipc(message, query);
}

void ServeBackend::check_ipc(SoupServerMessage* message, GHashTable* query) {
  protect(message);
  const PageLabel* page = page_of(message);
  if (!page) {
    answer_text(message, SOUP_STATUS_FORBIDDEN, kNoLabelRefusal);
    return;
  }
  const AccessDecision access = decide_ipc_access(*page, credentials_of(message, query), query_value(query, "label"));
  if (!access.admitted()) {
    answer_text(message, SOUP_STATUS_FORBIDDEN, access.refusal);
    return;
  }
  // No status set: libsoup goes on with the handshake, or answers 400 to a request that is none.
  g_object_set_data_full(G_OBJECT(message), kLabelKey, g_strdup(page->label.c_str()), g_free);
}

void ServeBackend::on_frame_request(SoupServer*, SoupServerMessage* message, const char*, GHashTable* query,
                                    void* self) {
  try {
    static_cast<ServeBackend*>(self)->answer_frame(message, query);
  } catch (const std::exception& e) {
    answer_text(message, SOUP_STATUS_INTERNAL_SERVER_ERROR, std::string("Answering the request failed: ") + e.what());
  }
}

// A call with large byte arguments: admitted like the page's connection, answered over it.
void ServeBackend::answer_frame(SoupServerMessage* message, GHashTable* query) {
  protect(message);
  if (std::strcmp(soup_server_message_get_method(message), "POST") != 0) {
    soup_message_headers_replace(soup_server_message_get_response_headers(message), "Allow", "POST");
    answer_text(message, SOUP_STATUS_METHOD_NOT_ALLOWED, "Method not allowed: calls are posted.\n");
    return;
  }
  // Bound to the label of the origin it was posted to, whatever label it names.
  const PageLabel* page = page_of(message);
  if (!page) {
    answer_text(message, SOUP_STATUS_FORBIDDEN, kNoLabelRefusal);
    return;
  }
  const AccessDecision access = decide_ipc_access(*page, credentials_of(message, query), query_value(query, "label"));
  if (!access.admitted()) {
    answer_text(message, SOUP_STATUS_FORBIDDEN, access.refusal);
    return;
  }
  auto found = connections_.find(page->label);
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
  protect(message);
  const PageLabel* page = page_of(message);
  if (!page) {
    answer_text(message, SOUP_STATUS_FORBIDDEN, kNoLabelRefusal);
    return;
  }
  const AccessDecision access = decide_ipc_access(*page, credentials_of(message, query), query_value(query, "label"));
  if (!access.admitted()) {
    answer_text(message, SOUP_STATUS_FORBIDDEN, access.refusal);
    return;
  }
  if (std::strcmp(soup_server_message_get_method(message), "GET") != 0) {
    soup_message_headers_replace(soup_server_message_get_response_headers(message), "Allow", "GET");
    answer_text(message, SOUP_STATUS_METHOD_NOT_ALLOWED, "Method not allowed: replies are only read.\n");
    return;
  }
  auto window = app_->window(page->label);
  const auto id = query_value(query, "id");
  auto bytes = window && id ? window->take_byte_reply(*id) : std::nullopt;
  if (!bytes) {
    answer_text(message, SOUP_STATUS_NOT_FOUND, std::string(kByteReplyGone));
    return;
  }
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  soup_message_headers_replace(headers, "Content-Type", "application/octet-stream");
  soup_message_headers_replace(headers, "Cache-Control", "no-store");
  GBytes* body = gbytes_taking(std::move(*bytes));
  soup_message_body_append_bytes(soup_server_message_get_response_body(message), body);
  g_bytes_unref(body);
  soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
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
