#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "framework/core/util/json.hpp"

namespace velmora {

/// Where a listener's events go: the application's broadcast to every window. Called on the
/// receiver thread; it must not wait for the event loop.
using UdpEventSink = std::function<void(const std::string& event, const fw::Json& payload)>;

inline constexpr std::size_t kUdpReceiveBufferBytes = 4096;
inline constexpr std::chrono::milliseconds kUdpReadTimeout{200};

inline constexpr const char* kUdpMessageEvent = "udp://message";
inline constexpr const char* kUdpStatusEvent = "udp://status";

/// {text, receivedAtMs, port}, in that order.
fw::Json udp_message_payload(std::string text, double received_at_ms, std::uint16_t port);
/// {status "listening", bindAddress, port}.
fw::Json udp_listening_payload(const std::string& bind_address, std::uint16_t port);
/// {status "error", port, message}.
fw::Json udp_error_payload(std::uint16_t port, const std::string& message);
/// {status "stopped", port}.
fw::Json udp_stopped_payload(std::uint16_t port);

/// Wall-clock milliseconds since the Unix epoch with the sub-millisecond fraction; 0 before it.
double received_at_ms_now();

}  // namespace velmora
