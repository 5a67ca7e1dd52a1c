// The live preview as a viewer gets it. A real FFmpeg encodes a 1080p30 test pattern to MJPEG
// in real time (-re); its output is cut into frames and published through the MJPEG server,
// as the capture session does, to 0, 1 or 3 loopback clients that parse the multipart stream.
// A frame's latency runs from the pipe read that completed it (its last bytes leaving the
// encoder) to its last byte reaching the client. The run with no client is the baseline: the
// encoder's output read directly, with no server in the way.
#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "framework/core/process/child_process.hpp"
#include "framework/core/util/unique_fd.hpp"
#include "video/mjpeg_server/jpeg_splitter.hpp"
#include "video/mjpeg_server/mjpeg_server.hpp"

#include "baseline.hpp"

const char* const bench::kBaseline =
    "the encoder's output read directly with no client, in the same run";

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSeconds = 10;

double percentile_ms(std::vector<double> values, double fraction) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

fw::UniqueFd connect_loopback(std::uint16_t port) {
  fw::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return fw::UniqueFd();
  return fd;
}

std::size_t frame_key(std::string_view bytes) { return std::hash<std::string_view>{}(bytes); }

// When each published frame's bytes left the encoder, keyed by their contents: a client whose
// queue dropped frames still matches the ones it got.
struct PublishLog {
  std::mutex mutex;
  std::unordered_map<std::size_t, Clock::time_point> left_encoder;
};

// Frames counted as they arrive; the rate runs from the first to the last, so the encoder's
// start-up is left out.
struct FrameCount {
  int frames = 0;
  Clock::time_point first, last;
  void add(Clock::time_point at) {
    if (frames++ == 0) first = at;
    last = at;
  }
  double per_second() const {
    return frames < 2 ? 0 : (frames - 1) / std::chrono::duration<double>(last - first).count();
  }
};

struct ClientFigures {
  FrameCount count;
  std::vector<double> latency_ms;
};

// Reads the multipart stream until the socket is shut down, timing every whole part.
void read_stream(int fd, PublishLog& log, ClientFigures& figures) {
  std::string buffer;
  std::vector<char> chunk(1 << 16);
  bool head_seen = false;
  const std::string head = velmora::MjpegServer::kResponseHead;
  for (;;) {
    if (!head_seen && buffer.size() >= head.size()) {
      if (buffer.compare(0, head.size(), head) != 0) return;
      buffer.erase(0, head.size());
      head_seen = true;
    }
    if (head_seen) {
      auto length_at = buffer.find("Content-Length: ");
      auto body_at = length_at == std::string::npos ? length_at : buffer.find("\r\n\r\n", length_at);
      if (body_at != std::string::npos) {
        const std::size_t length = std::stoul(buffer.substr(length_at + 16, body_at - length_at - 16));
        body_at += 4;
        if (buffer.size() >= body_at + length + 2) {
          const auto now = Clock::now();
          const auto key = frame_key(std::string_view(buffer).substr(body_at, length));
          {
            std::scoped_lock lock(log.mutex);
            if (auto found = log.left_encoder.find(key); found != log.left_encoder.end())
              figures.latency_ms.push_back(std::chrono::duration<double, std::milli>(now - found->second).count());
          }
          figures.count.add(now);
          buffer.erase(0, body_at + length + 2);
          continue;
        }
      }
    }
    const ssize_t got = ::recv(fd, chunk.data(), chunk.size(), 0);
    if (got <= 0) return;
    buffer.append(chunk.data(), static_cast<std::size_t>(got));
  }
}

void BM_Preview1080p30(benchmark::State& state) {
  const int clients = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto server = velmora::MjpegServer::start();
    std::vector<fw::UniqueFd> sockets;
    for (int i = 0; i < clients; ++i) {
      sockets.push_back(connect_loopback(server->port()));
      if (!sockets.back()) {
        state.SkipWithError("connecting to the MJPEG server failed");
        break;
      }
    }
    if (state.error_occurred()) break;
    const auto connect_deadline = Clock::now() + std::chrono::seconds(5);
    while (server->client_count() != static_cast<std::size_t>(clients) && Clock::now() < connect_deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The server reads the request for up to 200 ms before it answers; frames published before
    // then would be missed by the clients.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));

    PublishLog log;
    std::vector<ClientFigures> figures(clients);
    std::vector<std::thread> readers;
    for (int c = 0; c < clients; ++c)
      readers.emplace_back(read_stream, sockets[c].get(), std::ref(log), std::ref(figures[c]));

    velmora::JpegCarry carry;
    FrameCount encoder_frames;
    std::vector<double> split_ms;
    fw::ChildOutput output;
    output.on_stdout = [&](std::string_view bytes) {
      const auto arrived = Clock::now();
      for (auto& frame : velmora::extract_jpeg_frames(carry, bytes)) {
        encoder_frames.add(arrived);
        if (clients == 0) {
          split_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - arrived).count());
          continue;
        }
        {
          std::scoped_lock lock(log.mutex);
          log.left_encoder.emplace(
              frame_key(std::string_view(reinterpret_cast<const char*>(frame.data()), frame.size())), arrived);
        }
        server->publish(std::move(frame));
      }
    };
    std::promise<void> output_done;
    output.on_exit = [&](const fw::ExitStatus&) { output_done.set_value(); };
    auto encoder = fw::ChildProcess::spawn(
        {VELMORA_REAL_FFMPEG, "-hide_banner", "-loglevel", "error", "-re", "-f", "lavfi", "-i",
         "testsrc2=size=1920x1080:rate=30", "-t", std::to_string(kSeconds), "-f", "mjpeg", "-q:v", "5", "-r", "30",
         "-an", "-"},
        std::move(output));
    // The last output call comes after every chunk, so all frames are counted past this point.
    output_done.get_future().wait();
    const auto status = encoder.wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the last frames on their way
    for (auto& socket : sockets) ::shutdown(socket.get(), SHUT_RDWR);
    for (auto& reader : readers) reader.join();
    if (!status.success()) {
      state.SkipWithError("the encoder failed");
      break;
    }

    state.counters["encoder_fps"] = encoder_frames.per_second();
    if (clients == 0) {
      state.counters["split_p50_ms"] = percentile_ms(split_ms, 0.5);
      continue;
    }
    std::vector<double> all_ms;
    double slowest_fps = encoder_frames.per_second();
    int fewest = encoder_frames.frames;
    for (const auto& client : figures) {
      slowest_fps = std::min(slowest_fps, client.count.per_second());
      fewest = std::min(fewest, client.count.frames);
      all_ms.insert(all_ms.end(), client.latency_ms.begin(), client.latency_ms.end());
    }
    state.counters["client_fps_min"] = slowest_fps;
    state.counters["lost_max"] = encoder_frames.frames - fewest;
    state.counters["p50_ms"] = percentile_ms(all_ms, 0.5);
    state.counters["p95_ms"] = percentile_ms(all_ms, 0.95);
    state.counters["max_ms"] = percentile_ms(all_ms, 1.0);
  }
}
BENCHMARK(BM_Preview1080p30)
    ->ArgName("clients")
    ->Arg(0)
    ->Arg(1)
    ->Arg(3)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
