/*
 * Hands one port's events from the receiver thread to the event loop through a queue guarded by a
 * mutex. `push` appends and posts a drain when none is pending; `drain` takes the whole queue at
 * once and emits it with the lock released. The outbox must be owned by a `shared_ptr`, because
 * the posted task and the queueing sink both hold a reference to it.
 */
#include "udp/udp_outbox.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "udp/udp_payloads.hpp"

namespace velmora {

UdpOutbox::UdpOutbox(UdpEventSink sink, UdpLoopPost post, std::uint16_t port, std::size_t capacity)
    : sink_(std::move(sink)), post_(std::move(post)), port_(port), capacity_(std::max<std::size_t>(capacity, 1)) {}

void UdpOutbox::push(const std::string& event, const fw::Json& payload) {
  const bool message = event == kUdpMessageEvent;
  bool post_now = false;
  {
    std::scoped_lock lock(mutex_);
    // A capacity of at least 1 means a full queue holds a message to find. With capacity 2, a
    // queue of status, m1, m2 loses m1 when m3 arrives.
    if (message && messages_ == capacity_) {
      auto oldest = std::find_if(queue_.begin(), queue_.end(), [](const Item& item) { return item.message; });
      queue_.erase(oldest);
      --messages_;
      ++dropped_;
    }
    queue_.push_back({event, payload, message});
    if (message) ++messages_;
    post_now = !drain_posted_;
    drain_posted_ = true;
  }
  if (!post_now) return;
  try {
    // Posted after the lock is released, since `drain` takes the same mutex.
    post_([self = shared_from_this()] { self->drain(); });
  } catch (...) {
    std::scoped_lock lock(mutex_);
    drain_posted_ = false;  // the next event tries again
  }
}

void UdpOutbox::drain() noexcept {
  std::deque<Item> items;
  std::uint64_t newly_dropped = 0;
  {
    std::scoped_lock lock(mutex_);
    items.swap(queue_);
    messages_ = 0;
    drain_posted_ = false;
    // With 5 dropped in total and 3 already reported, this logs 2.
    newly_dropped = dropped_ - reported_;
    reported_ = dropped_;
  }
  if (newly_dropped)
    std::fprintf(stderr, "UDP port %u: %llu datagrams were dropped while the program was busy\n",
                 static_cast<unsigned>(port_), static_cast<unsigned long long>(newly_dropped));
  for (const Item& item : items) {
    try {
      sink_(item.event, item.payload);
    } catch (...) {
      // A window that cannot take the event must not hold back the rest.
    }
  }
}

UdpEventSink UdpOutbox::queueing_sink() {
  return [self = shared_from_this()](const std::string& event, const fw::Json& payload) { self->push(event, payload); };
}

std::size_t UdpOutbox::queued_messages() const {
  std::scoped_lock lock(mutex_);
  return messages_;
}

std::uint64_t UdpOutbox::dropped() const {
  std::scoped_lock lock(mutex_);
  return dropped_;
}

}  // namespace velmora
