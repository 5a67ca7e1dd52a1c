#pragma once
#include <cstdint>
#include <string_view>

namespace velmora {

/// Whether an HTTP request head names this computer as its Host: "127.0.0.1:<port>" or
/// "localhost:<port>". A page on another name reaching the port (DNS rebinding) sends its own
/// name, so it is refused; so is a request without a Host header.
bool preview_host_allowed(std::string_view request, std::uint16_t port);

}  // namespace velmora
