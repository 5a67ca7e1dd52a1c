// The receiver thread and the listener map without the application: a sink records the events.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <condition_variable>
#include <mutex>

#include "udp/udp_listener.hpp"
#include "udp/udp_receiver_state.hpp"
#include "udp/udp_socket.hpp"
#include "udp_test_host.hpp"

namespace {

// Stores each event as its name, a space and the payload's JSON, so a test can compare whole
// sequences as plain strings. It must outlive the listeners that hold its sink.
class RecordingSink {
 public:
  velmora::UdpEventSink sink() {
    return [this](const std::string& event, const fw::Json& payload) {
      {
        std::scoped_lock lock(mutex_);
        events_.push_back(event + " " + payload.dump());
      }
      // Notifying after the lock is released spares the woken waiter from blocking on the mutex at
      // once.
      changed_.notify_all();
    };
  }
  bool wait_for_count(std::size_t count) {
    std::unique_lock lock(mutex_);
    // The predicate is checked before sleeping, so events recorded earlier count too. False means
    // that five seconds passed with fewer than `count` events.
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return events_.size() >= count; });
  }
  std::vector<std::string> events() {
    std::scoped_lock lock(mutex_);
    return events_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> events_;
};

// A bound socket with the read time-out, connected to a port nobody listens on: after one send the
// system reports the refusal on the next receive, a real receive error.
fw::UniqueFd socket_with_pending_refusal() {
  fw::UniqueFd socket = velmora::bind_udp_socket("127.0.0.1", 0);
  velmora::set_read_timeout(socket, velmora::kUdpReadTimeout);
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(test::free_udp_port());
  peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Connecting a UDP socket sends nothing; it fixes the peer, which is what makes the system
  // report a refusal from that peer on this socket.
  EXPECT_EQ(::connect(socket.get(), reinterpret_cast<sockaddr*>(&peer), sizeof peer), 0);
  EXPECT_EQ(::send(socket.get(), "x", 1, 0), 1);
  return socket;
}

TEST(UdpReceiver, AReceiveErrorEmitsOneErrorThenStoppedAndTheEntryStaysUntilStopped) {
  RecordingSink recorded;
  velmora::UdpReceiverState state;
  // The socket sits on a port the system chose; 29500 is only the number the listener reports and
  // the map uses as its key.
  auto listener = std::make_unique<velmora::UdpListener>(socket_with_pending_refusal(), recorded.sink(),
                                                         std::uint16_t{29500});
  state.insert(29500, listener);
  ASSERT_TRUE(recorded.wait_for_count(2));

  EXPECT_EQ(state.size(), 1u) << "the ended listener keeps its entry";
  state.stop_listener(29500);  // only joins the finished thread
  EXPECT_EQ(state.size(), 0u);
  // The text carries the system's error number: 111 is ECONNREFUSED on Linux. The error comes
  // first and the stopped status still follows it.
  EXPECT_EQ(recorded.events(),
            (std::vector<std::string>{
                R"j(udp://status {"status":"error","port":29500,"message":"Connection refused (os error 111)"})j",
                R"(udp://status {"status":"stopped","port":29500})"}));
}

TEST(UdpReceiver, ASinkThatThrowsDoesNotEndTheListener) {
  // Atomic because the listener calls the sink away from this thread while the loop below polls
  // the count.
  std::atomic<int> calls{0};
  velmora::UdpEventSink sink = [&](const std::string&, const fw::Json&) {
    ++calls;
    throw std::runtime_error("window gone");
  };
  fw::UniqueFd socket = velmora::bind_udp_socket("127.0.0.1", 0);
  velmora::set_read_timeout(socket, velmora::kUdpReadTimeout);
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  // Binding to port 0 lets the system choose, so the real port is read back here, before the
  // socket is moved into the listener.
  ASSERT_EQ(::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&bound), &length), 0);
  auto listener = std::make_unique<velmora::UdpListener>(std::move(socket), sink, std::uint16_t{1});
  for (int i = 0; i < 3; ++i) test::send_raw_datagram(ntohs(bound.sin_port), "m");
  // Polls for at most 500 times 5 ms, about 2.5 seconds, and goes on as soon as three calls are
  // counted.
  for (int i = 0; i < 500 && calls < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Destroying the listener brings the last event, so the count is final only after this line:
  // three messages plus one stopped make 4.
  listener.reset();
  EXPECT_EQ(calls, 4) << "three messages and the final stopped";
}

TEST(UdpReceiverState, StopsWhatStillListensWhenDestroyed) {
  RecordingSink recorded;
  {
    // The inner block ends the state's life before the events are read, while the recorder it
    // reports to still exists.
    velmora::UdpReceiverState state;
    for (std::uint16_t port : {std::uint16_t{1}, std::uint16_t{2}}) {
      fw::UniqueFd socket = velmora::bind_udp_socket("127.0.0.1", 0);
      velmora::set_read_timeout(socket, velmora::kUdpReadTimeout);
      auto listener = std::make_unique<velmora::UdpListener>(std::move(socket), recorded.sink(), port);
      state.insert(port, listener);
    }
  }
  auto events = recorded.events();
  // Sorting keeps the check independent of which listener stopped first.
  std::sort(events.begin(), events.end());
  EXPECT_EQ(events, (std::vector<std::string>{R"(udp://status {"status":"stopped","port":1})",
                                              R"(udp://status {"status":"stopped","port":2})"}));
}

TEST(UdpReceiverState, APoisonedLockStillStopsAndJoinsEveryListener) {
  RecordingSink recorded;
  {
    velmora::UdpReceiverState state;
    fw::UniqueFd socket = velmora::bind_udp_socket("127.0.0.1", 0);
    velmora::set_read_timeout(socket, velmora::kUdpReadTimeout);
    auto listener = std::make_unique<velmora::UdpListener>(std::move(socket), recorded.sink(), std::uint16_t{3});
    state.insert(3, listener);
    // The exception leaves through `with` while the lock is held, which marks the lock as
    // poisoned; it still reaches the caller.
    EXPECT_THROW(state.listeners.with([](auto&) -> int { throw std::runtime_error("holder failed"); }),
                 std::runtime_error);
    ASSERT_TRUE(state.listeners.poisoned());
    // As the entry stays, the one stopped event expected below has to come from the state's
    // destruction at the end of this block.
    state.stop_listener(3);  // refused quietly: the entry stays
  }
  // Reaching here at all means no joinable thread was destroyed.
  EXPECT_EQ(recorded.events(), (std::vector<std::string>{R"(udp://status {"status":"stopped","port":3})"}));
}

}  // namespace
