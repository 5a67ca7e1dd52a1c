#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "framework/core/util/json.hpp"
#include "udp/udp_payloads.hpp"

namespace velmora {

/// Datagrams of one port that may wait for the event loop. A flood while the loop is busy must not
/// grow the host without limit, and telemetry only needs the newest positions, so beyond this the
/// oldest waiting message goes.
inline constexpr std::size_t kUdpQueuedDatagramsPerPort = 1024;

/// Runs a task on the event loop later; never waits for it.
using UdpLoopPost = std::function<void(std::function<void()>)>;

/// Carries one listener's events from its receiver thread to the loop, which emits them in the
/// order they came. Messages wait in a queue of at most `capacity`; status events are never
/// dropped. One drain at a time is posted to the loop.
class UdpOutbox : public std::enable_shared_from_this<UdpOutbox> {
 public:
  UdpOutbox(UdpEventSink sink, UdpLoopPost post, std::uint16_t port,
            std::size_t capacity = kUdpQueuedDatagramsPerPort);

  /// Receiver thread. Queues the event and posts a drain unless one is on its way.
  void push(const std::string& event, const fw::Json& payload);
  /// Emits everything queued, in order; a sink that throws loses that one event only. Logs how
  /// many messages were dropped since the last drain.
  void drain() noexcept;
  /// A sink for the receiver thread that queues here.
  UdpEventSink queueing_sink();

  std::size_t queued_messages() const;
  /// Messages dropped since the listener started.
  std::uint64_t dropped() const;

 private:
  struct Item {
    std::string event;
    fw::Json payload;
    bool message;
  };
  UdpEventSink sink_;
  UdpLoopPost post_;
  std::uint16_t port_;
  std::size_t capacity_;
  mutable std::mutex mutex_;
  std::deque<Item> queue_;
  std::size_t messages_ = 0;
  std::uint64_t dropped_ = 0;
  std::uint64_t reported_ = 0;
  bool drain_posted_ = false;
};

}  // namespace velmora
