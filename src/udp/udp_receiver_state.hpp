#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <thread>

#include "framework/core/guarded.hpp"
#include "udp/udp_outbox.hpp"

namespace velmora {

/// One listened UDP port: its receiver thread, which reads its stop token before every receive.
/// Destroying the listener stops and joins the thread, so no path leaves it running unowned.
struct UdpListener {
  std::jthread thread;
  /// Where the thread's events wait for the loop; none when the thread emits directly.
  std::shared_ptr<UdpOutbox> outbox;

  /// Asks the thread to stop and waits for it, then emits what still waits, ending with the port's
  /// "stopped", so it precedes whatever the caller does next.
  void stop_and_join() noexcept;
};

/// Native state of the telemetry link: port to listener, behind one lock. The lock is held only to
/// insert or remove an entry, never while joining, emitting or receiving.
struct UdpReceiverState {
  UdpReceiverState() = default;
  UdpReceiverState(const UdpReceiverState&) = delete;
  UdpReceiverState& operator=(const UdpReceiverState&) = delete;
  /// Stops whatever still listens, all at once, also when the lock is poisoned; the program itself
  /// never gets here (listeners end with it).
  ~UdpReceiverState();

  /// Registers the listener of `port`. Throws Error("internal lock error") when the lock is poisoned;
  /// the listener is then left with the caller.
  void insert(std::uint16_t port, UdpListener& listener);
  /// Removes the listener of `port` and, outside the lock, stops it and waits for its thread. Nothing
  /// to do for a port nobody listens to, nor when the lock is poisoned.
  void stop_listener(std::uint16_t port) noexcept;
  /// How many ports have an entry (a listener that ended on an error keeps it until stopped).
  std::size_t size();

  fw::Guarded<std::map<std::uint16_t, UdpListener>> listeners;
};

}  // namespace velmora
