/*
 * Runs a libsoup server on loopback and ties ports, windows, dialogs and page connections together
 * by window label. initialize builds the page registry, the server and its handlers; accept then
 * opens one port per label and prints the addresses, so it needs initialize first. open_window
 * creates controls that the backend owns and the window only borrows, which is why close_window
 * and shutdown detach them before freeing them. Shutdown and the destructor release the same
 * messages and connections, and emptying each container keeps the second from releasing anything
 * twice.
 */
#include "serve_backend.hpp"

#include <libsoup/soup.h>

#include <cstdio>
#include <memory>

#include "bridge_injection.hpp"
#include "dialog_request_json.hpp"
#include "framework/core/app.hpp"
#include "framework/core/bridge/byte_reply_store.hpp"
#include "framework/core/util/error.hpp"
#include "framework/core/bridge/page_frame_reader.hpp"
#include "framework/core/served_files/served_file.hpp"
#include "page_connection.hpp"
#include "serve_admission.hpp"
#include "serve_answers.hpp"

namespace fw {

// alive_ owns a small cell holding this object's address, not the object itself; resetting it
// makes the weak copies expire.
ServeBackend::ServeBackend(const BackendOptions& options)
    : options_(options), alive_(std::make_shared<ServeBackend*>(this)) {}

// Does shutdown's releases for a backend destroyed without one. After a shutdown the containers
// are empty, and what remains is mainly the server's own reference.
ServeBackend::~ServeBackend() {
  alive_.reset();  // what libsoup lets go of from here on finds no backend
  // Each connection is taken off its window before clear() drops the backend's hold, which may be
  // the last one.
  for (auto& [label, connection] : connections_) connection->window()->disconnect(connection.get());
  connections_.clear();
  for (auto& connection : closing_) connection->window()->disconnect(connection.get());
  closing_.clear();
  if (server_) soup_server_disconnect(server_);
  for (SoupServerMessage* message : held_back_) g_object_unref(message);
  for (auto& [label, slots] : frame_slots_)
    for (SoupServerMessage* message : slots.waiting) g_object_unref(message);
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
  // Emitted before even the first line of a request is read, early enough to hook the message's
  // own signals. The path handlers below run only once the whole body is in, too late to refuse it
  // unread.
  g_signal_connect(server_, "request-started", G_CALLBACK(&ServeBackend::on_request_started), this);
  const std::string ipc_path(kIpcPath);
  // Compressing loopback frames only costs time: most of a large byte array's transfer went to
  // deflate in the browser.
  soup_server_remove_websocket_extension(server_, SOUP_TYPE_WEBSOCKET_EXTENSION_DEFLATE);
  // libsoup tries the WebSocket handshake after the ordinary handlers, and only if none of them
  // set a status. This handler can therefore turn a request away before on_ipc_open gets a
  // connection.
  soup_server_add_handler(server_, ipc_path.c_str(), &ServeBackend::on_ipc_request, this, nullptr);
  soup_server_add_websocket_handler(server_, ipc_path.c_str(), nullptr, nullptr, &ServeBackend::on_ipc_open, this,
                                    nullptr);
  // The temporary string lives only until the call returns, which is enough because libsoup copies
  // the path.
  soup_server_add_handler(server_, std::string(kPageFramePath).c_str(), &ServeBackend::on_frame_request, this,
                          nullptr);
  soup_server_add_handler(server_, std::string(kByteReplyPath).c_str(), &ServeBackend::on_byte_reply_request, this,
                          nullptr);
  soup_server_add_handler(server_, std::string(kServedFilePath).c_str(), &ServeBackend::on_served_file_request, this,
                          nullptr);
  if (options_.test_control) {
    const TestControlFactory make_test_control = installed_test_control();
    // With no factory installed the option fails startup as an unknown one would, instead of being
    // ignored.
    if (!make_test_control) throw Error("Reading the command line failed: unknown option \"--test-control\"");
    // The lookup runs on every call, so a window closed in the meantime yields nullptr and not a
    // stale pointer.
    test_control_ = make_test_control(app, [this](std::string_view label) -> RecordedWindowControls* {
      auto found = controls_.find(label);
      return found == controls_.end() ? nullptr : found->second.get();
    });
  }
}

void ServeBackend::open_window(App& app, const std::shared_ptr<Window>& window) {
  const std::string label = window->label();
  // Holds the label and a weak reference, not the window, so the controls do not keep their own
  // window alive.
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
  // A borrowed pointer: controls_ stays the owner, and the window must be given nullptr before the
  // entry goes.
  window->set_controls(controls.get());
}

void ServeBackend::accept(App& app) {
  // Each label on a port of its own: its own origin, so one page cannot read or drive another's.
  for (const auto& page : pages_.labels()) {
    // Only the first label gets the configured port; 0 lets the system choose. With port 8000 and
    // the labels main and settings, main gets 8000 and settings any free port.
    const std::uint16_t wanted = page.label == pages_.labels().front().label ? options_.port : 0;
    pages_.set_port(page.label, listen_on(wanted));
  }
  port_ = pages_.labels().empty() ? 0 : pages_.labels().front().port;
  // Printed after every port is listening, so whoever reads a line can connect at once. If a port
  // fails, listen_on throws and no address is printed.
  for (const auto& line : page_addresses()) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
  }
  // stdout is usually block-buffered when piped, so without the flush a parent process could wait
  // for the addresses indefinitely.
  std::fflush(stdout);
}

std::uint16_t ServeBackend::listen_on(std::uint16_t port) {
  GError* error = nullptr;
  GSocket* socket = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, &error);
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* address = g_inet_socket_address_new(loopback, port);
  g_object_unref(loopback);
  // The chain stops at the first failure, so error holds that step's cause and is not passed on
  // already set. TRUE allows address reuse, which lets a fixed port be bound again soon after a
  // restart.
  bool listening = socket && g_socket_bind(socket, address, TRUE, &error) && g_socket_listen(socket, &error) &&
                   soup_server_listen_socket(server_, socket, SoupServerListenOptions(0), &error);
  g_object_unref(address);
  std::uint16_t bound = 0;
  if (listening) {
    // Asked of the socket, since a requested port of 0 becomes a real number only when it is
    // bound.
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
    // Copied before g_clear_error frees the message.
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
    // The window is cleared only if it still points at these controls, and before erase frees
    // them; controls set by someone else stay in place.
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
  // These connections are already in their closing handshake, so they are only let go, not closed
  // a second time.
  for (auto& connection : closing_) connection->window()->disconnect(connection.get());
  closing_.clear();
  for (auto& [label, controls] : controls_)
    if (auto window = app.window(label); window && window->controls() == controls.get()) window->set_controls(nullptr);
  controls_.clear();
  if (server_) soup_server_disconnect(server_);
  for (SoupServerMessage* message : held_back_) g_object_unref(message);
  // Emptied along with the references, or the destructor would release each message again.
  held_back_.clear();
  for (auto& [label, slots] : frame_slots_)
    for (SoupServerMessage* message : slots.waiting) g_object_unref(message);
  frame_slots_.clear();
}

void ServeBackend::show_dialog(App&, const std::shared_ptr<Window>& window, DialogRequest request,
                               std::function<void(Json)> done) {
  if (!test_control_) {
    // done runs inside this call, before show_dialog returns, so the caller must be ready for an
    // immediate answer.
    done(nullptr);
    return;
  }
  test_control_->dialogs(window->label()).show(window->label(), dialog_request_json(request), std::move(done));
}

std::vector<std::string> ServeBackend::page_addresses() const {
  // page_path follows the port number directly, so it has to bring its own leading slash.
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

// The label comes from the local port the connection arrived on, not from anything the client
// writes, such as Host or the path. A missing or non-IP address gives nullptr.
const PageLabel* ServeBackend::page_of(SoupServerMessage* message) const {
  GSocketAddress* local = soup_server_message_get_local_address(message);
  if (!local || !G_IS_INET_SOCKET_ADDRESS(local)) return nullptr;
  return pages_.by_port(g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(local)));
}

const std::string* ServeBackend::token(std::string_view label) const {
  const PageLabel* page = pages_.find(label);
  return page ? &page->token : nullptr;
}

// The pointer reaches into the controls and is valid only until close_window or shutdown frees
// them, so look it up anew and do not store it.
const RecordedWindowState* ServeBackend::window_state(std::string_view label) const {
  auto found = controls_.find(label);
  return found == controls_.end() ? nullptr : &found->second->state();
}

}  // namespace fw
