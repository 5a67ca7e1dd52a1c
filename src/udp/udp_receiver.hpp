#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>

#include "framework/core/json.hpp"
#include "framework/core/unique_fd.hpp"

namespace velmora {

/// Where a listener's events go: the application's broadcast to every window. Called on the
/// receiver thread; it must not wait for the event loop.
using UdpEventSink = std::function<void(const std::string& event, const fw::Json& payload)>;

inline constexpr std::size_t kUdpReceiveBufferBytes = 4096;
inline constexpr std::chrono::milliseconds kUdpReadTimeout{200};

/// The body of one port's receiver thread. Receives into one reused 4096-byte buffer until `stop`
/// is requested (checked before every receive; `socket` has the read time-out) or a receive fails
/// with anything but a time-out, which emits "error". Every datagram becomes one "udp://message";
/// a longer one arrives cut to the buffer, as the system delivers it, and the listener goes on.
/// Always ends with "stopped", then closes the socket. Never throws: a failing sink is ignored.
void receive_until_stopped(std::stop_token stop, fw::UniqueFd socket, UdpEventSink sink, std::uint16_t port) noexcept;

}  // namespace velmora
