#include "udp/udp_receiver_state.hpp"

#include "framework/core/util/error.hpp"

namespace velmora {

UdpReceiverState::~UdpReceiverState() {
  // Every thread is asked first, so they end within one read time-out together. A poisoned map
  // still holds its listeners: the map's own destruction then stops and joins each of them.
  try {
    listeners.with([](auto& map) {
      for (auto& [port, listener] : map) listener->request_stop();
    });
  } catch (...) {
  }
}

void UdpReceiverState::insert(std::uint16_t port, std::unique_ptr<UdpListener>& listener) {
  std::unique_ptr<UdpListener> displaced;
  listeners.with([&](auto& map) {
    auto& slot = map[port];
    displaced = std::move(slot);
    slot = std::move(listener);
  });
  // Commands run one at a time on the loop, so start always stopped the port first; should another
  // caller have slipped in, its thread is still stopped (here, outside the lock) rather than left
  // running unowned.
}

void UdpReceiverState::stop_listener(std::uint16_t port) noexcept {
  std::unique_ptr<UdpListener> taken;
  try {
    listeners.with([&](auto& map) {
      auto it = map.find(port);
      if (it == map.end()) return;
      taken = std::move(it->second);
      map.erase(it);
    });
  } catch (...) {
    return;
  }
  // `taken` stops and joins here, outside the lock.
}

std::size_t UdpReceiverState::size() {
  return listeners.with([](auto& map) { return map.size(); });
}

void start_udp_listener(UdpReceiverState& state, const UdpEventSink& sink, const UdpLoopPost& post,
                        const std::string& bind_address, std::uint16_t port) {
  // Refused before a listener of the port is stopped: the call changes nothing.
  if (port != 0 && port < kUdpLowestPort) throw fw::Error(kUdpReservedPortText);
  state.stop_listener(port);
  auto listener = std::make_unique<UdpListener>(sink, post, bind_address, port);
  state.insert(port, listener);  // on a poisoned lock the new listener stops as this unwinds
}

}  // namespace velmora
