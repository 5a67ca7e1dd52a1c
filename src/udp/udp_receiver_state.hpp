#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "framework/core/util/guarded.hpp"
#include "udp/udp_listener.hpp"

namespace velmora {

/// Native state of the telemetry link: port to listener, behind one lock. The lock is held only to
/// insert or remove an entry, never while joining, emitting or receiving.
struct UdpReceiverState {
  UdpReceiverState() = default;
  UdpReceiverState(const UdpReceiverState&) = delete;
  UdpReceiverState& operator=(const UdpReceiverState&) = delete;
  /// Stops whatever still listens, all at once, also when the lock is poisoned.
  ~UdpReceiverState();

  /// Registers the listener of `port`. Throws Error("internal lock error") when the lock is poisoned;
  /// the listener is then left with the caller.
  void insert(std::uint16_t port, std::unique_ptr<UdpListener>& listener);
  /// Removes the listener of `port` and, outside the lock, stops it and waits for its thread. Nothing
  /// to do for a port nobody listens to, nor when the lock is poisoned.
  void stop_listener(std::uint16_t port) noexcept;
  /// How many ports have an entry (a listener that ended on an error keeps it until stopped).
  std::size_t size();

  fw::Guarded<std::map<std::uint16_t, std::unique_ptr<UdpListener>>> listeners;
};

/// Ports below this are the system's; 0 still asks the system for a free port above it.
inline constexpr std::uint16_t kUdpLowestPort = 1024;
inline constexpr const char* kUdpReservedPortText =
    "Ports below 1024 are reserved for the system; choose 1024 or above.";

/// Starts listening on `bind_address`:`port` (a port from 1 to 1023 is refused before anything
/// else, kUdpReservedPortText): stops the port's current listener first (its
/// "stopped" comes before anything below), then makes the new listener (see UdpListener) and
/// registers it. Throws "internal lock error" when the map is poisoned, after stopping the new
/// listener again.
void start_udp_listener(UdpReceiverState& state, const UdpEventSink& sink, const UdpLoopPost& post,
                        const std::string& bind_address, std::uint16_t port);

}  // namespace velmora
