#pragma once
#include <functional>
#include <memory>
#include <string>

#include "framework/core/window.hpp"

typedef struct _SoupWebsocketConnection SoupWebsocketConnection;
typedef struct _GBytes GBytes;

namespace fw {

/// One page's bridge over a WebSocket: host-to-page batches go out as text frames, the page's
/// text frames come in through `on_text`. Loop thread only.
class PageConnection : public Transport, public std::enable_shared_from_this<PageConnection> {
 public:
  using TextHandler = std::function<void(PageConnection&, std::string text)>;
  using ClosedHandler = std::function<void(PageConnection&)>;

  /// Takes its own reference to `connection` and raises its incoming payload limit.
  PageConnection(SoupWebsocketConnection* connection, std::shared_ptr<Window> window, TextHandler on_text,
                 ClosedHandler on_closed);
  ~PageConnection() override;
  PageConnection(const PageConnection&) = delete;
  PageConnection& operator=(const PageConnection&) = delete;

  /// One text frame; dropped once the connection is no longer open.
  void deliver(const std::string& batch) override;
  /// Closes the connection: the page's bridge then fails its waiting calls.
  void stalled() override;
  /// Starts the closing handshake; `on_closed` follows once it ends.
  void close(unsigned short code);

  const std::shared_ptr<Window>& window() const { return window_; }
  bool open() const;
  bool closed() const;

 private:
  static void on_message(SoupWebsocketConnection* connection, int type, GBytes* message, void* self);
  static void on_closed(SoupWebsocketConnection* connection, void* self);
  void forget_handlers();

  SoupWebsocketConnection* connection_;
  std::shared_ptr<Window> window_;
  TextHandler on_text_;
  ClosedHandler on_closed_;
};

}  // namespace fw
