#pragma once
#include <cstdint>
#include <string>

#include "udp/udp_receiver.hpp"
#include "udp/udp_outbox.hpp"
#include "udp/udp_receiver_state.hpp"

namespace velmora {

/// Ports below this are the system's; 0 still asks the system for a free port above it.
inline constexpr std::uint16_t kUdpLowestPort = 1024;
inline constexpr const char* kUdpReservedPortText =
    "Ports below 1024 are reserved for the system; choose 1024 or above.";

/// Starts listening on `bind_address`:`port` (a port from 1 to 1023 is refused before anything
/// else, kUdpReservedPortText): stops the port's current listener first (its
/// "stopped" comes before anything below), binds, sets the read time-out, emits "listening" and
/// starts the receiver thread, then registers it. Bind failures throw "Failed to bind ..." and a
/// time-out that cannot be set throws the system's text; either way no event and no thread.
/// Throws "internal lock error" when the map is poisoned, after stopping the new thread again.
/// The thread's events wait in the listener's outbox until `post` runs its drain on the loop.
void start_udp_listener(UdpReceiverState& state, const UdpEventSink& sink, const UdpLoopPost& post,
                        const std::string& bind_address, std::uint16_t port);

}  // namespace velmora
