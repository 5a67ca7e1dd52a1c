/*
 * Wraps the system's resolver and socket calls for the UDP feature, turning each failure into an
 * `fw::Error` with readable text. Listening goes through `bind_udp_socket` and then
 * `set_read_timeout`; sending resolves, sends and closes within one call. Both paths share
 * `resolve`, whose list is freed by its owner, and descriptors close themselves when an error
 * unwinds.
 */
#include "udp/udp_socket.hpp"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cerrno>
#include <memory>

#include "framework/core/util/error.hpp"
#include "framework/core/util/system_error_text.hpp"

namespace velmora {

namespace {

struct AddrInfoFree {
  void operator()(addrinfo* list) const noexcept { ::freeaddrinfo(list); }
};
using AddrInfoList = std::unique_ptr<addrinfo, AddrInfoFree>;

// For EAI_SYSTEM the real cause is in errno, so this must run before another call can overwrite
// it.
std::string resolver_error_text(int code) {
  if (code == EAI_SYSTEM) return fw::system_error_text(errno);
  return ::gai_strerror(code);
}

// The host part of an address text; a bracketed IPv6 literal loses its brackets, which the
// resolver does not take.
std::string resolvable_host(const std::string& host) {
  // "[::1]" becomes "::1". The size test comes first because `front` and `back` need a non-empty
  // string.
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
  return host;
}

// Throws Error with the resolver's text when `host` has no address of `family`.
AddrInfoList resolve(const std::string& host, std::uint16_t port, int family) {
  addrinfo hints{};
  hints.ai_family = family;
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_protocol = IPPROTO_UDP;
  // The service is a port already written in digits, so no service name is looked up.
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  const std::string node = resolvable_host(host);
  if (int code = ::getaddrinfo(node.c_str(), service.c_str(), &hints, &list); code != 0)
    throw fw::Error(resolver_error_text(code));
  return AddrInfoList(list);
}

}  // namespace

std::string udp_address_text(const std::string& host, std::uint16_t port) {
  return host + ":" + std::to_string(port);
}

fw::UniqueFd bind_udp_socket(const std::string& host, std::uint16_t port) {
  const std::string prefix = "Failed to bind " + udp_address_text(host, port) + ": ";
  AddrInfoList addresses;
  try {
    addresses = resolve(host, port, AF_UNSPEC);
  } catch (const fw::Error& e) {
    throw fw::Error(prefix + e.what());
  }
  // Reported only if the loop has no address to try.
  int last_error = EADDRNOTAVAIL;
  for (const addrinfo* address = addresses.get(); address; address = address->ai_next) {
    // A socket that fails to bind closes at the end of its turn; errno is copied before that close
    // can change it.
    fw::UniqueFd socket(::socket(address->ai_family, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP));
    if (!socket) {
      last_error = errno;
      continue;
    }
    if (::bind(socket.get(), address->ai_addr, address->ai_addrlen) == 0) return socket;
    last_error = errno;
  }
  throw fw::Error(prefix + fw::system_error_text(last_error));
}

void set_read_timeout(const fw::UniqueFd& socket, std::chrono::milliseconds timeout) {
  timeval value{};
  // Splits the time-out into whole seconds and the remaining microseconds: 200 ms gives 0 and
  // 200000, 1500 ms gives 1 and 500000. A zero time-out would mean waiting without limit, and the
  // receiver thread could then miss its stop request.
  value.tv_sec = static_cast<time_t>(timeout.count() / 1000);
  value.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
  if (::setsockopt(socket.get(), SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value) != 0)
    throw fw::Error(fw::system_error_text(errno));
}

void send_udp_datagram(const std::string& host, std::uint16_t port, std::string_view message) {
  fw::UniqueFd socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP));
  if (!socket) throw fw::Error("Failed to create send socket: " + fw::system_error_text(errno));
  sockaddr_in any{};
  any.sin_family = AF_INET;
  any.sin_addr.s_addr = htonl(INADDR_ANY);
  // Port 0 lets the system pick a free source port.
  any.sin_port = 0;
  if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0)
    throw fw::Error("Failed to create send socket: " + fw::system_error_text(errno));

  const std::string prefix = "Failed to send to " + udp_address_text(host, port) + ": ";
  // The send socket is IPv4, so only IPv4 addresses can be its destination.
  AddrInfoList addresses;
  try {
    addresses = resolve(host, port, AF_INET);
  } catch (const fw::Error& e) {
    throw fw::Error(prefix + e.what());
  }
  // `resolve` throws when it finds no address, so the list has a first entry here.
  const addrinfo* first = addresses.get();
  // An empty message still goes out, as a datagram of length zero.
  if (::sendto(socket.get(), message.data(), message.size(), MSG_NOSIGNAL, first->ai_addr, first->ai_addrlen) < 0)
    throw fw::Error(prefix + fw::system_error_text(errno));
}

}  // namespace velmora
