#pragma once
#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>

#include "framework/core/util/unique_fd.hpp"
#include "udp/udp_outbox.hpp"
#include "udp/udp_payloads.hpp"

namespace velmora {

/// One listened UDP port: its socket and the receiver thread that reads it. Constructing it binds
/// and starts the thread; destroying it stops and joins the thread, then emits what still waits,
/// ending with the port's "stopped", so no path leaves a thread running unowned.
class UdpListener {
 public:
  /// Binds `bind_address`:`port` with the read time-out, emits "listening" and starts the thread,
  /// whose events wait in an outbox until `post` runs its drain on the loop. Bind failures throw
  /// "Failed to bind ..." and a time-out that cannot be set throws the system's text; either way
  /// no event and no thread.
  UdpListener(const UdpEventSink& sink, const UdpLoopPost& post, const std::string& bind_address,
              std::uint16_t port);
  /// A listener on a socket already bound and timed; its thread emits to `sink` directly.
  UdpListener(fw::UniqueFd socket, UdpEventSink sink, std::uint16_t port);
  ~UdpListener();
  UdpListener(const UdpListener&) = delete;
  UdpListener& operator=(const UdpListener&) = delete;

  /// Asks the thread to stop without waiting; the destructor waits.
  void request_stop() { thread_.request_stop(); }
  /// Where the thread's events wait for the loop; null when it emits directly.
  const std::shared_ptr<UdpOutbox>& outbox() const { return outbox_; }

 private:
  std::shared_ptr<UdpOutbox> outbox_;
  std::jthread thread_;  // last: started once the rest is built
};

/// The body of one port's receiver thread. Receives into one reused 4096-byte buffer until `stop`
/// is requested (checked before every receive; `socket` has the read time-out) or a receive fails
/// with anything but a time-out, which emits "error". Every datagram becomes one "udp://message";
/// a longer one arrives cut to the buffer, as the system delivers it, and the listener goes on.
/// Always ends with "stopped", then closes the socket. Never throws: a failing sink is ignored.
void receive_until_stopped(std::stop_token stop, fw::UniqueFd socket, UdpEventSink sink, std::uint16_t port) noexcept;

}  // namespace velmora
