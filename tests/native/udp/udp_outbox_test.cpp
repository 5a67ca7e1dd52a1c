// The queue between a port's receiver thread and a loop that does not come round.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "udp/udp_outbox.hpp"
#include "udp/udp_payloads.hpp"
#include "udp/udp_receiver_state.hpp"
#include "udp_test_host.hpp"

namespace {

/// A loop that is stalled: it keeps what is posted and runs it only when told.
struct StalledLoop {
  std::mutex mutex;
  std::vector<std::function<void()>> posted;
  // The returned function captures this object, so the loop must outlive whatever still holds it,
  // here the outbox and the listener.
  velmora::UdpLoopPost post() {
    return [this](std::function<void()> task) {
      std::scoped_lock lock(mutex);
      posted.push_back(std::move(task));
    };
  }
  void run_all() {
    std::vector<std::function<void()>> tasks;
    {
      std::scoped_lock lock(mutex);
      // Swapping under the lock and running outside it lets a task post again without deadlocking
      // on the mutex; what it posts waits for the next call.
      tasks.swap(posted);
    }
    for (auto& task : tasks) task();
  }
};

struct Emitted {
  std::mutex mutex;
  std::vector<std::pair<std::string, fw::Json>> items;
  velmora::UdpEventSink sink() {
    return [this](const std::string& event, const fw::Json& payload) {
      std::scoped_lock lock(mutex);
      items.emplace_back(event, payload);
    };
  }
};

TEST(UdpOutbox, AStalledLoopKeepsTheNewestMessagesUpToTheBoundAndEveryStatus) {
  StalledLoop loop;
  Emitted emitted;
  auto outbox = std::make_shared<velmora::UdpOutbox>(emitted.sink(), loop.post(), 7, 100);
  auto sink = outbox->queueing_sink();
  sink(velmora::kUdpStatusEvent, velmora::udp_error_payload(7, "first"));
  // With a bound of 100, the texts "0" to "999" leave "900" to "999" queued and 900 counted as
  // dropped. The two statuses around them do not count towards the bound.
  for (int i = 0; i < 1000; ++i) sink(velmora::kUdpMessageEvent, velmora::udp_message_payload(std::to_string(i), 0, 7));
  sink(velmora::kUdpStatusEvent, velmora::udp_stopped_payload(7));

  EXPECT_EQ(outbox->queued_messages(), 100u);
  EXPECT_EQ(outbox->dropped(), 900u);
  ASSERT_EQ(loop.posted.size(), 1u) << "one drain on its way at a time";
  // The drain reports the dropped count on stderr, so the capture has to start before the tasks
  // run.
  testing::internal::CaptureStderr();
  loop.run_all();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("UDP port 7: 900 datagrams were dropped"), std::string::npos);

  ASSERT_EQ(emitted.items.size(), 102u);
  EXPECT_EQ(emitted.items.front().second["message"], "first");
  // Index 0 holds the "first" status, hence the shift by one: item 1 is "900" and item 100 is
  // "999".
  for (int i = 0; i < 100; ++i) EXPECT_EQ(emitted.items[i + 1].second["text"], std::to_string(900 + i));
  EXPECT_EQ(emitted.items.back().second["status"], "stopped");

  // Drained, it starts over: the next event posts a new drain.
  sink(velmora::kUdpMessageEvent, velmora::udp_message_payload("again", 0, 7));
  EXPECT_EQ(loop.posted.size(), 1u);
  EXPECT_EQ(outbox->queued_messages(), 1u);
}

TEST(UdpOutbox, AFloodOnARealPortWhileTheLoopStallsStaysBoundedAndStopEmitsTheRest) {
  StalledLoop loop;
  Emitted emitted;
  velmora::UdpReceiverState state;
  const std::uint16_t port = test::free_udp_port();
  velmora::start_udp_listener(state, emitted.sink(), loop.post(), "127.0.0.1", port);
  // A shared pointer of the test's own keeps the outbox reachable without taking the map's lock on
  // each check below.
  std::shared_ptr<velmora::UdpOutbox> outbox =
      state.listeners.with([&](auto& map) { return map.at(port)->outbox(); });

  const std::size_t bound = velmora::kUdpQueuedDatagramsPerPort;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The loop goes by the outbox's counters, not by a number of sends, because UDP may lose
  // datagrams even on loopback. It ends once the queue is full and at least one message has been
  // dropped.
  for (int i = 0; outbox->queued_messages() < bound || outbox->dropped() == 0; ++i) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    test::send_raw_datagram(port, "$GPGGA," + std::to_string(i));
  }
  EXPECT_EQ(outbox->queued_messages(), bound);

  testing::internal::CaptureStderr();
  // The loop has run nothing so far, so all the items checked next must have been emitted by the
  // time this call returns.
  state.stop_listener(port);
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(emitted.items.size(), bound + 2) << "listening, the bounded messages, stopped";
  EXPECT_EQ(emitted.items.front().second["status"], "listening");
  EXPECT_EQ(emitted.items.back().second["status"], "stopped");
  loop.run_all();  // the drain posted long ago finds nothing left
  EXPECT_EQ(emitted.items.size(), bound + 2);
}

}  // namespace
