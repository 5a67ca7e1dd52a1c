#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <list>
#include <optional>
#include <thread>
#include <vector>

#include "framework/core/util/guarded.hpp"
#include "framework/core/util/unique_fd.hpp"
#include "video/mjpeg_server/frame_queue.hpp"

namespace velmora {

/// The loopback HTTP server that streams published JPEG frames as one endless
/// multipart/x-mixed-replace response to every client, whatever path it asked for. A request
/// whose Host is not this computer's loopback name with the server's port gets kForeignHost (a
/// web page could otherwise watch the camera through DNS rebinding); a client that sends
/// nothing gets the stream after the read time-out. At most kMaxClients are served at once, a
/// client that hung up frees its slot within a fraction of a second, and one more gets
/// kTooManyClients, at most kMaxRefusals at a time. It listens on 127.0.0.1 at a port the system
/// chose. The server owns its threads: one accepts, one serves each client; destroying the
/// server stops and joins them all and closes every socket.
class MjpegServer {
 public:
  static constexpr const char* kBoundary = "velmora3frame";
  static constexpr const char* kResponseHead =
      "HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace; boundary=velmora3frame\r\n"
      "Cache-Control: no-cache\r\nConnection: close\r\n\r\n";
  static constexpr std::size_t kMaxClients = 8;
  /// Refusals being answered at once (each waits up to the read time-out for its request); more
  /// connections meanwhile are closed unanswered.
  static constexpr std::size_t kMaxRefusals = 8;
  static constexpr const char* kForeignHost =
      "HTTP/1.1 403 Forbidden\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 52\r\n"
      "Connection: close\r\n\r\nThe camera preview is only served to this computer.\n";
  static constexpr const char* kTooManyClients =
      "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 47\r\n"
      "Connection: close\r\n\r\nThe camera preview already has 8 viewers open.\n";

  struct Clients {
    fw::Guarded<std::vector<std::shared_ptr<FrameQueue>>> queues;
  };

  /// How long a client has to send its request head before it is taken as one that sends nothing.
  static constexpr std::chrono::milliseconds kReadTimeout{200};
  /// After a failed accept (no descriptor left) the server waits this long before it tries again,
  /// doubling up to kMostAcceptBackOff, instead of spinning on a listener that stays readable.
  static constexpr std::chrono::milliseconds kFirstAcceptBackOff{50};
  static constexpr std::chrono::milliseconds kMostAcceptBackOff{1000};

  /// Binds and starts accepting. Throws fw::Error "Failed to start the local MJPEG server: <cause>".
  static std::shared_ptr<MjpegServer> start(std::chrono::milliseconds read_timeout = kReadTimeout);

  explicit MjpegServer(std::chrono::milliseconds read_timeout);
  /// Stops accepting, ends every client's stream and joins all threads.
  ~MjpegServer();
  MjpegServer(const MjpegServer&) = delete;
  MjpegServer& operator=(const MjpegServer&) = delete;

  std::uint16_t port() const { return port_; }

  /// Keeps `frame` as the latest and queues it for every connected client, in publish order.
  /// Clients whose thread has ended are forgotten here.
  void publish(std::vector<std::uint8_t> frame);

  /// The last published frame; it survives encoder stops. Nothing before the first publish.
  std::optional<Frame> latest_frame();

  /// Clients being served now.
  std::size_t client_count();

 private:
  struct Session;
  void accept_loop(std::stop_token stop);
  void admit(fw::UniqueFd socket);
  /// Joins the sessions whose thread has ended.
  void reap();
  /// Waits up to `wait`; false once the server is stopping.
  bool pause(std::chrono::milliseconds wait) const;

  std::chrono::milliseconds read_timeout_;
  fw::UniqueFd listener_;
  fw::UniqueFd stopping_;  // an eventfd, readable once the server stops
  std::uint16_t port_ = 0;
  std::shared_ptr<Clients> clients_;
  fw::Guarded<Frame> latest_;
  std::list<std::unique_ptr<Session>> sessions_;  // touched by the accept thread, then the destructor
  std::jthread accept_thread_;                     // last: starts once the rest is built
};

}  // namespace velmora
