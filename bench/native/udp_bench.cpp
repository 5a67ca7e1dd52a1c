// The telemetry link as the page sees it. Ten listeners each receive 50 datagrams a second; every
// datagram carries its send time, and its latency is taken when the host hands the event to the
// main window's transport (after the loop's flush, the last step before the page). A plain socket
// pair's send-to-receive time is the baseline of the same run. The stop latency is the
// `udp_stop_listening` round trip from the page's side, started at random points of the 200 ms
// read time-out.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "framework/core/util/unique_fd.hpp"
#include "udp/udp_payloads.hpp"
#include "udp_test_host.hpp"

#include "baseline.hpp"

// Measures UDP delivery through the test host, the same load on plain sockets, and how long
// stopping a listener takes. Both load cases use pace(), which writes the send time into the
// datagram; the receiving side subtracts it from its own clock reading, which works because sender
// and receiver share one process and one steady clock. Samples gather in a vector under a mutex,
// and report_latencies() turns them into counters once the traffic has ended. The results to read
// are those counters, as the benchmark's own time is mostly fixed pacing and sleeps.
const char* const bench::kBaseline =
    "a plain socket pair's send-to-receive time, in the same run";

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPorts = 10;
constexpr int kRateHz = 50;
// At 50 Hz this makes 500 datagrams per port, 5000 over the ten ports.
constexpr auto kLoadDuration = std::chrono::seconds(10);

std::int64_t now_ns() { return Clock::now().time_since_epoch().count(); }

// Picks the nearest rank without interpolating, and gives -1 when there are no samples. The vector
// is taken by value because sorting would otherwise reorder the caller's. With 5000 values and
// 0.99, 4949.01 + 0.5 truncates to index 4949.
double percentile_ms(std::vector<double> values, double fraction) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

void report_latencies(benchmark::State& state, const std::vector<double>& ms) {
  state.counters["p50_ms"] = percentile_ms(ms, 0.5);
  state.counters["p99_ms"] = percentile_ms(ms, 0.99);
  state.counters["max_ms"] = percentile_ms(ms, 1.0);
}

// Sends `count` datagrams "<send ns>" to 127.0.0.1:`port` at `rate_hz`, starting at `start`.
void pace(std::uint16_t port, int count, Clock::time_point start) {
  fw::UniqueFd socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  auto next = start;
  // Deadlines advance by 20,000 microseconds from the start time, not from the last send, so one
  // late wake-up doesn't shift the rest; a sender that falls behind catches up without sleeping.
  for (int i = 0; i < count; ++i, next += std::chrono::microseconds(1'000'000 / kRateHz)) {
    std::this_thread::sleep_until(next);
    // The prefix is seven characters long and both receivers skip exactly that many, so changing
    // it means changing them too.
    const std::string text = "$VMLAT," + std::to_string(now_ns()) + "*00\r\n";
    ::sendto(socket.get(), text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
}

void BM_TenPortsAt50HzToThePage(benchmark::State& state) {
  for (auto _ : state) {
    test::UdpTestHost host;
    std::mutex mutex;
    std::vector<double> latencies_ms;
    std::atomic<std::size_t> video_messages{0};
    host.on_delivery([&](const std::string& label, const fw::Json& item) {
      // The clock is read before any filtering, parsing or waiting for the mutex, so that work
      // doesn't count as latency.
      const auto at = now_ns();
      if (item.value("event", "") != velmora::kUdpMessageEvent) return;
      // Deliveries to this label are only counted, for the lost_video figure; their latency isn't
      // sampled.
      if (label == "video") {
        ++video_messages;
        return;
      }
      const std::string text = item["payload"]["text"];
      // From "$VMLAT,123*00" this leaves "123*00", and stoll stops at the asterisk, giving 123.
      const auto sent = std::stoll(text.substr(7));
      std::scoped_lock lock(mutex);
      latencies_ms.push_back(static_cast<double>(at - sent) / 1e6);
    });
    std::vector<std::uint16_t> ports;
    // Nothing holds a port between being offered and being listened on, so the same one may come
    // up twice; duplicates are dropped until ten distinct ports are found.
    while (ports.size() < kPorts) {
      auto port = test::free_udp_port();
      if (std::find(ports.begin(), ports.end(), port) == ports.end()) ports.push_back(port);
    }
    for (auto port : ports) host.call("udp_start_listening", {{"bindAddress", "127.0.0.1"}, {"port", port}});

    const int per_port = static_cast<int>(kRateHz * kLoadDuration.count());
    // A start slightly in the future gives the sender threads time to be created before their
    // first deadline.
    const auto start = Clock::now() + std::chrono::milliseconds(50);
    std::vector<std::thread> senders;
    // Sender i starts 2 ms after the one before it, so the ten offsets run from 0 to 18 ms and
    // fill the 20 ms period evenly instead of sending in one burst.
    for (int i = 0; i < kPorts; ++i)
      senders.emplace_back(&pace, ports[i], per_port, start + std::chrono::milliseconds(2 * i));
    for (auto& sender : senders) sender.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the last ones on their way
    for (auto port : ports) host.call("udp_stop_listening", {{"port", port}});

    const double sent = static_cast<double>(per_port) * kPorts;
    std::scoped_lock lock(mutex);
    state.counters["sent"] = sent;
    // Loss is the shortfall against what was sent: 4990 samples out of 5000 give 10.
    state.counters["lost_main"] = sent - static_cast<double>(latencies_ms.size());
    state.counters["lost_video"] = sent - static_cast<double>(video_messages.load());
    report_latencies(state, latencies_ms);
  }
}
// One iteration is a complete ten-second load; a further one would overwrite the counters.
BENCHMARK(BM_TenPortsAt50HzToThePage)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// Baseline: the same pacing into plain sockets read by blocking threads, no host at all.
void BM_PlainSocketsAt50Hz(benchmark::State& state) {
  for (auto _ : state) {
    std::mutex mutex;
    std::vector<double> latencies_ms;
    std::vector<fw::UniqueFd> sockets;
    std::vector<std::uint16_t> ports;
    for (int i = 0; i < kPorts; ++i) {
      fw::UniqueFd socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
      // The zeroed port asks the kernel for a free one, which getsockname then reads back for the
      // senders.
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      socklen_t length = sizeof address;
      ::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
      ::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length);
      ports.push_back(ntohs(address.sin_port));
      sockets.push_back(std::move(socket));
    }
    const int per_port = static_cast<int>(kRateHz * kLoadDuration.count());
    std::vector<std::thread> readers;
    // Threads get a copy of the descriptor number while the vector keeps ownership, so the sockets
    // must stay open until the readers are joined.
    for (auto& socket : sockets)
      readers.emplace_back([&, fd = socket.get()] {
        char buffer[4096];
        for (int i = 0; i < per_port; ++i) {
          auto n = ::recv(fd, buffer, sizeof buffer, 0);
          const auto at = now_ns();
          // Covers a failed receive (-1) as well as a datagram with nothing after the prefix;
          // without it the unsigned subtraction below would wrap to a huge length.
          if (n <= 7) continue;
          const auto sent = std::stoll(std::string(buffer + 7, static_cast<std::size_t>(n) - 7));
          std::scoped_lock lock(mutex);
          latencies_ms.push_back(static_cast<double>(at - sent) / 1e6);
        }
      });
    const auto start = Clock::now() + std::chrono::milliseconds(50);
    std::vector<std::thread> senders;
    for (int i = 0; i < kPorts; ++i)
      senders.emplace_back(&pace, ports[i], per_port, start + std::chrono::milliseconds(2 * i));
    for (auto& sender : senders) sender.join();
    for (auto& reader : readers) reader.join();
    std::scoped_lock lock(mutex);
    state.counters["sent"] = static_cast<double>(per_port) * kPorts;
    report_latencies(state, latencies_ms);
  }
}
BENCHMARK(BM_PlainSocketsAt50Hz)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// Starts and stops a listener 40 times on one port, with a varying pause between the two.
void BM_StopListening(benchmark::State& state) {
  for (auto _ : state) {
    test::UdpTestHost host;
    const std::uint16_t port = test::free_udp_port();
    // The fixed seed repeats the same pauses from run to run, which keeps results comparable.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> phase_ms(0, 250);
    std::vector<double> stops_ms;
    for (int i = 0; i < 40; ++i) {
      host.call("udp_start_listening", {{"bindAddress", "127.0.0.1"}, {"port", port}});
      std::this_thread::sleep_for(std::chrono::milliseconds(phase_ms(random)));
      // Taken after the pause, so only the stop call is timed.
      const auto begun = Clock::now();
      host.call("udp_stop_listening", {{"port", port}});
      stops_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begun).count());
    }
    // With 40 samples, p99 is the maximum: 0.99 * 39 + 0.5 truncates to 39, the last index.
    report_latencies(state, stops_ms);
  }
}
BENCHMARK(BM_StopListening)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
