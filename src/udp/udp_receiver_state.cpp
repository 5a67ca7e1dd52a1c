#include "udp/udp_receiver_state.hpp"

#include <optional>
#include <vector>

namespace velmora {

void UdpListener::stop_and_join() noexcept {
  if (stop) stop->store(true);
  if (thread.joinable()) thread.join();
}

UdpReceiverState::~UdpReceiverState() {
  std::vector<UdpListener> running;
  try {
    listeners.with([&](auto& map) {
      for (auto& [port, listener] : map) running.push_back(std::move(listener));
      map.clear();
    });
  } catch (...) {
    return;  // poisoned: nothing can be taken out safely
  }
  for (auto& listener : running) listener.stop_and_join();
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
