#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/backend.hpp"
#include "framework/core/backend_options.hpp"
#include "page_registry.hpp"
#include "serve_admission.hpp"
#include "recorded_window_controls.hpp"
#include "test_control.hpp"

typedef struct _SoupServer SoupServer;
typedef struct _SoupServerMessage SoupServerMessage;
typedef struct _SoupWebsocketConnection SoupWebsocketConnection;
typedef struct _GHashTable GHashTable;

namespace fw {

class PageConnection;

/// Shows the pages in an ordinary browser: an HTTP and WebSocket server on 127.0.0.1, on the
/// App's GLib loop. Each window label has a secret token; its address carries the token once and
/// a cookie carries it afterwards. One file per route (route_*.cpp), each asking the one
/// admission first.
class ServeBackend : public Backend {
 public:
  explicit ServeBackend(const BackendOptions& options);
  ~ServeBackend() override;
  ServeBackend(const ServeBackend&) = delete;
  ServeBackend& operator=(const ServeBackend&) = delete;

  std::string name() const override { return "serve"; }
  void initialize(App& app) override;
  void open_window(App& app, const std::shared_ptr<Window>& window) override;
  /// Listens and prints one address per label to stdout. Throws Error
  /// "Starting the loopback server failed: <cause>".
  void accept(App& app) override;
  void close_window(App& app, const std::shared_ptr<Window>& window) override;
  void shutdown(App& app) override;
  /// With --test-control the answer comes from the test's queue (see TestControl); without it
  /// every dialog answers as cancelled.
  void show_dialog(App& app, const std::shared_ptr<Window>& window, DialogRequest request,
                   std::function<void(Json)> done) override;

  /// The main window's port; 0 before accept().
  std::uint16_t port() const { return port_; }
  /// The port (origin) of window `label`; 0 before accept() or for an unknown label.
  std::uint16_t port(std::string_view label) const;
  /// "<label> http://127.0.0.1:<port>/<page>?token=<token>", main first, each label on its own
  /// port: what accept() prints.
  std::vector<std::string> page_addresses() const;
  /// The token of `label`, or nullptr for a label the server does not answer for.
  const std::string* token(std::string_view label) const;
  /// What the page asked of the window `label`; nullptr once it is closed or for an unknown label.
  const RecordedWindowState* window_state(std::string_view label) const;

 private:
  static void on_request(SoupServer* server, SoupServerMessage* message, const char* path, GHashTable* query,
                         void* self);
  static void on_ipc_request(SoupServer* server, SoupServerMessage* message, const char* path, GHashTable* query,
                             void* self);
  static void on_frame_request(SoupServer* server, SoupServerMessage* message, const char* path, GHashTable* query,
                               void* self);
  static void on_byte_reply_request(SoupServer* server, SoupServerMessage* message, const char* path,
                                    GHashTable* query, void* self);
  static void on_served_file_request(SoupServer* server, SoupServerMessage* message, const char* path,
                                    GHashTable* query, void* self);
  static void on_ipc_open(SoupServer* server, SoupServerMessage* message, const char* path,
                          SoupWebsocketConnection* connection, void* self);
  /// Listens on 127.0.0.1:`port` (0: any free one); the port it got.
  std::uint16_t listen_on(std::uint16_t port);
  /// The label whose port the request came in on, or nullptr.
  const PageLabel* page_of(SoupServerMessage* message) const;
  static void on_request_started(SoupServer* server, SoupServerMessage* message, void* self);
  void start_request(SoupServerMessage* message);
  void judge_headers(SoupServerMessage* message);
  void admit_frame(SoupServerMessage* message, const std::string& label);
  void start_frame(SoupServerMessage* message, const std::string& label);
  void end_frame(const std::string& label);
  /// The one admission every route asks first, when the headers arrive (serve_admission.cpp).
  Admission admit(SoupServerMessage* message);
  /// The admission made at the headers, with the protective headers set.
  Admission admitted(SoupServerMessage* message);
  void answer_asset(SoupServerMessage* message, const char* path, GHashTable* query);
  void answer_test_control(SoupServerMessage* message, std::string_view name, GHashTable* query);
  void check_ipc(SoupServerMessage* message);
  void answer_frame(SoupServerMessage* message, GHashTable* query);
  void answer_byte_reply(SoupServerMessage* message, GHashTable* query);
  void answer_served_file_request(SoupServerMessage* message, GHashTable* query);
  void open_ipc(SoupServerMessage* message, SoupWebsocketConnection* connection);
  void on_page_closed(PageConnection& connection);
  /// Drops the backend's hold on `connection` on the loop's next turn, outside any of its signals.
  void retire(std::shared_ptr<PageConnection> connection);
  void close_connection_of(const std::string& label);

  /// Connections whose request is not yet judged; more are closed at once.
  static constexpr std::size_t kMostUnadmitted = 64;
  /// Posted calls whose body is being read at once per label; later ones wait, up to a bound.
  static constexpr std::size_t kMostFramesInFlight = 2;
  static constexpr std::size_t kMostWaitingFrames = 16;
  struct FrameSlots {
    std::size_t in_flight = 0;
    std::deque<SoupServerMessage*> waiting;  // paused before their body, each holding a reference
  };

  BackendOptions options_;
  std::size_t unadmitted_ = 0;
  std::map<std::string, FrameSlots, std::less<>> frame_slots_;
  App* app_ = nullptr;
  SoupServer* server_ = nullptr;
  std::uint16_t port_ = 0;
  PageRegistry pages_;
  std::map<std::string, std::unique_ptr<RecordedWindowControls>, std::less<>> controls_;
  std::map<std::string, std::shared_ptr<PageConnection>, std::less<>> connections_;  // one per label
  std::vector<std::shared_ptr<PageConnection>> closing_;  // replaced, finishing their closing handshake
  std::vector<SoupServerMessage*> held_back_;
  std::unique_ptr<TestControl> test_control_;  // only with --test-control
  // Posted tasks hold a weak reference, so one that runs after the backend is gone does nothing.
  std::shared_ptr<ServeBackend*> alive_;
};

}  // namespace fw
