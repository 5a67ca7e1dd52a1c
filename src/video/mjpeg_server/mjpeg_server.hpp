#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "framework/core/guarded.hpp"
#include "video/mjpeg_server/frame_queue.hpp"

namespace velmora {

/// The loopback HTTP server that streams published JPEG frames as one endless
/// multipart/x-mixed-replace response to every client, whatever it asked for. It listens on
/// 127.0.0.1 at a port the system chose and runs until the process ends: its accept thread and
/// client threads are detached and keep only shared state alive.
class MjpegServer {
 public:
  static constexpr const char* kBoundary = "velmora3frame";
  static constexpr const char* kResponseHead =
      "HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace; boundary=velmora3frame\r\n"
      "Cache-Control: no-cache\r\nConnection: close\r\n\r\n";

  struct Clients {
    fw::Guarded<std::vector<std::shared_ptr<FrameQueue>>> queues;
  };

  /// Binds and starts accepting. Throws fw::Error "Failed to start the local MJPEG server: <cause>".
  static std::shared_ptr<MjpegServer> start();

  std::uint16_t port() const { return port_; }

  /// Keeps `frame` as the latest and queues it for every connected client, in publish order.
  /// Clients whose thread has ended are forgotten here.
  void publish(std::vector<std::uint8_t> frame);

  /// The last published frame; it survives encoder stops. Nothing before the first publish.
  std::optional<Frame> latest_frame();

  /// Connected clients still known to the publisher.
  std::size_t client_count();

  MjpegServer(std::uint16_t port, std::shared_ptr<Clients> clients) : port_(port), clients_(std::move(clients)) {}

 private:
  std::uint16_t port_;
  std::shared_ptr<Clients> clients_;
  fw::Guarded<Frame> latest_;
};

}  // namespace velmora
