#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <thread>

#include "framework/core/guarded.hpp"

namespace velmora {

/// One listened UDP port: the thread's stop flag and its join handle.
struct UdpListener {
  std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
  std::thread thread;
};

/// Native state of the telemetry link: port to listener, behind one lock.
struct UdpReceiverState {
  fw::Guarded<std::map<std::uint16_t, UdpListener>> listeners;
};

}  // namespace velmora
