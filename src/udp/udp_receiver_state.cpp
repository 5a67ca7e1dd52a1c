#include "udp/udp_receiver_state.hpp"

#include <optional>

namespace velmora {

void UdpListener::stop_and_join() noexcept {
  thread.request_stop();
  if (thread.joinable()) thread.join();
  if (outbox) outbox->drain();
}

UdpReceiverState::~UdpReceiverState() {
  // Every thread is asked first, so they end within one read time-out together. A poisoned map
  // still holds its listeners: the map's own destruction then stops and joins each of them.
  try {
    listeners.with([](auto& map) {
      for (auto& [port, listener] : map) listener.thread.request_stop();
    });
  } catch (...) {
  }
}

void UdpReceiverState::insert(std::uint16_t port, UdpListener& listener) {
  std::optional<UdpListener> displaced;
  listeners.with([&](auto& map) {
    auto [it, inserted] = map.try_emplace(port);
    if (!inserted) displaced = std::move(it->second);
    it->second = std::move(listener);
  });
  // Commands run one at a time on the loop, so start always stopped the port first; should another
  // caller have slipped in, its thread is still stopped rather than left running unowned.
  if (displaced) displaced->stop_and_join();
}

void UdpReceiverState::stop_listener(std::uint16_t port) noexcept {
  std::optional<UdpListener> taken;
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
  if (taken) taken->stop_and_join();
}

std::size_t UdpReceiverState::size() {
  return listeners.with([](auto& map) { return map.size(); });
}

}  // namespace velmora
