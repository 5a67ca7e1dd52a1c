#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/app.hpp"
#include "udp/udp_receiver_state.hpp"

namespace test {

/// One item a window's page received, with the steady-clock time the host handed it over.
struct Delivered {
  fw::Json item;
  std::chrono::steady_clock::time_point at;
};

/// A running application with the windows "main" and "video" (screenless; each page's bridge is a
/// recording transport), the dispatcher and the real UDP command bodies. Its loop runs on a thread
/// of its own, so a test calls commands and waits for events in plain sequence.
class UdpTestHost {
 public:
  UdpTestHost();
  /// Stops every listener (while the windows still exist), then ends the loop and joins it.
  ~UdpTestHost();
  UdpTestHost(const UdpTestHost&) = delete;
  UdpTestHost& operator=(const UdpTestHost&) = delete;

  /// Sends `{id, cmd, args}` from the main page and waits for its reply item (null after 10 s).
  fw::Json call(const std::string& command, const fw::Json& args);
  /// What `label`'s page has received so far, in sequence order.
  std::vector<Delivered> received(const std::string& label);
  /// The items of `label` that are events named `event`, payloads only.
  std::vector<fw::Json> payloads(const std::string& label, const std::string& event);
  /// Waits until `done` holds for what `label` received; false after `timeout`.
  bool wait_for(const std::string& label, const std::function<bool(const std::vector<Delivered>&)>& done,
                std::chrono::milliseconds timeout = std::chrono::seconds(10));
  /// Called on the loop thread with each item as it is delivered (before it is stored).
  void on_delivery(std::function<void(const std::string& label, const fw::Json& item)> observer);

  velmora::UdpReceiverState& state() { return *state_; }

  class Recorder;

 private:
  std::shared_ptr<velmora::UdpReceiverState> state_ = std::make_shared<velmora::UdpReceiverState>();
  std::shared_ptr<Recorder> recorder_;
  std::unique_ptr<fw::App> app_;
  std::uint64_t next_id_ = 1;
  std::thread loop_;  // last: joined before the rest goes
};

/// Sends `bytes` as one datagram to 127.0.0.1:`port` from a socket of its own.
void send_raw_datagram(std::uint16_t port, const std::string& bytes);

/// A free UDP port on 127.0.0.1 at the moment of asking.
std::uint16_t free_udp_port();

}  // namespace test
