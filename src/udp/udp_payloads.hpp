#pragma once
#include <cstdint>
#include <string>

#include "framework/core/json.hpp"

namespace velmora {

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
