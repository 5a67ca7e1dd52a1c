#include "udp/udp_listeners.hpp"

#include "framework/core/error.hpp"
#include "udp/udp_payloads.hpp"
#include "udp/udp_socket.hpp"

namespace velmora {

void start_udp_listener(UdpReceiverState& state, const UdpEventSink& sink, const UdpLoopPost& post,
                        const std::string& bind_address, std::uint16_t port) {
  // Refused before a listener of the port is stopped: the call changes nothing.
  if (port != 0 && port < kUdpLowestPort) throw fw::Error(kUdpReservedPortText);
  state.stop_listener(port);
  fw::UniqueFd socket = bind_udp_socket(bind_address, port);
  set_read_timeout(socket, kUdpReadTimeout);
  // Emitted before the thread exists, so it precedes every message of this listener.
  try {
    sink(kUdpStatusEvent, udp_listening_payload(bind_address, port));
  } catch (...) {
  }
  UdpListener listener;
  listener.outbox = std::make_shared<UdpOutbox>(sink, post, port);
  listener.thread = std::jthread(&receive_until_stopped, std::move(socket), listener.outbox->queueing_sink(), port);
  try {
    state.insert(port, listener);
  } catch (...) {
    listener.stop_and_join();
    throw;
  }
}

}  // namespace velmora
