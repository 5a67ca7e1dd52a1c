#include "udp/udp_listener.hpp"

#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <string_view>

#include "framework/core/util/system_error_text.hpp"
#include "framework/core/util/utf8.hpp"
#include "udp/udp_payloads.hpp"
#include "udp/udp_socket.hpp"

namespace velmora {

namespace {

void emit_ignoring_failure(const UdpEventSink& sink, const char* event, const fw::Json& payload) noexcept {
  try {
    sink(event, payload);
  } catch (...) {
    // A window that cannot take the event must not end the link.
  }
}

}  // namespace

void receive_until_stopped(std::stop_token stop, fw::UniqueFd socket, UdpEventSink sink, std::uint16_t port) noexcept {
  std::array<char, kUdpReceiveBufferBytes> buffer;
  while (!stop.stop_requested()) {
    // Without MSG_TRUNC the system cuts an oversized datagram to the buffer and reports the cut
    // length; one large packet from any sender must not end the listener.
    const ssize_t received = ::recv(socket.get(), buffer.data(), buffer.size(), 0);
    if (received < 0) {
      const int code = errno;
      if (code == EAGAIN || code == EWOULDBLOCK || code == EINTR) continue;
      emit_ignoring_failure(sink, kUdpStatusEvent, udp_error_payload(port, fw::system_error_text(code)));
      break;
    }
    try {
      const double received_at_ms = received_at_ms_now();
      emit_ignoring_failure(sink, kUdpMessageEvent,
                            udp_message_payload(fw::utf8_lossy(std::string_view(buffer.data(),
                                                                                   static_cast<std::size_t>(received))),
                                                received_at_ms, port));
    } catch (...) {
      // Out of memory for one datagram's text: drop that datagram, keep listening.
    }
  }
  emit_ignoring_failure(sink, kUdpStatusEvent, udp_stopped_payload(port));
}

UdpListener::UdpListener(const UdpEventSink& sink, const UdpLoopPost& post, const std::string& bind_address,
                         std::uint16_t port) {
  fw::UniqueFd socket = bind_udp_socket(bind_address, port);
  set_read_timeout(socket, kUdpReadTimeout);
  // Emitted before the thread exists, so it precedes every message of this listener.
  emit_ignoring_failure(sink, kUdpStatusEvent, udp_listening_payload(bind_address, port));
  outbox_ = std::make_shared<UdpOutbox>(sink, post, port);
  thread_ = std::jthread(&receive_until_stopped, std::move(socket), outbox_->queueing_sink(), port);
}

UdpListener::UdpListener(fw::UniqueFd socket, UdpEventSink sink, std::uint16_t port)
    : thread_(&receive_until_stopped, std::move(socket), std::move(sink), port) {}

UdpListener::~UdpListener() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
  if (outbox_) outbox_->drain();
}

}  // namespace velmora
