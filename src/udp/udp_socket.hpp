#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/core/util/unique_fd.hpp"

namespace velmora {

/// "<host>:<port>", the address text that bind and send failures name.
std::string udp_address_text(const std::string& host, std::uint16_t port);

/// A UDP socket bound to `host`:`port`. The host is resolved by the system and each resolved
/// address is tried in turn until one binds. Throws Error "Failed to bind <address text>: <cause>"
/// with the last address's system text (or the resolver's).
fw::UniqueFd bind_udp_socket(const std::string& host, std::uint16_t port);

/// Bounds every receive on `socket` by `timeout`. Throws Error with the system's text alone.
void set_read_timeout(const fw::UniqueFd& socket, std::chrono::milliseconds timeout);

/// Sends `message` as one datagram to the first resolved IPv4 address of `host`:`port`, from a
/// fresh socket bound to 0.0.0.0:0 that is closed afterwards. Nothing is retried. Throws Error
/// "Failed to create send socket: <cause>" or "Failed to send to <address text>: <cause>".
void send_udp_datagram(const std::string& host, std::uint16_t port, std::string_view message);

}  // namespace velmora
