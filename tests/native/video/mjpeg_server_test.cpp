/*
 * Tests the MJPEG server through real loopback sockets: whom it answers, how many clients it
 * holds, what they receive and what is left after it stops. A client connects, is counted, gets
 * the response head and then the frames published from that point on. Tests therefore wait for the
 * client count before publishing, or frames would miss the client. Thread, descriptor, memory and
 * CPU figures come from the process itself, so they include the test's own use and are mostly
 * compared with a baseline.
 */
#include "video/mjpeg_server/mjpeg_server.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "video_test_support.hpp"

namespace {

using namespace std::chrono_literals;
using velmora::MjpegServer;

const std::string kHead = MjpegServer::kResponseHead;

// Builds a frame of filler + 4 bytes: the JPEG start marker, the number repeated, and the end
// marker. The number shows which frame arrived.
std::vector<std::uint8_t> numbered_frame(std::uint8_t n, std::size_t filler = 1) {
  std::vector<std::uint8_t> frame{0xFF, 0xD8};
  frame.insert(frame.end(), filler, n);
  frame.insert(frame.end(), {0xFF, 0xD9});
  return frame;
}

// The expected bytes of one multipart section. Content-Length covers the image but not the closing
// line break: numbered_frame(9) has five bytes, so the header says 5 and seven bytes follow it.
std::string framed(const std::vector<std::uint8_t>& frame) {
  return "--velmora3frame\r\nContent-Type: image/jpeg\r\nContent-Length: " + std::to_string(frame.size()) + "\r\n\r\n" +
         std::string(frame.begin(), frame.end()) + "\r\n";
}

// Polls for up to two seconds. A connect succeeds as soon as the kernel has queued the connection,
// possibly before the server has accepted and counted it.
bool wait_for_clients(MjpegServer& server, std::size_t count) {
  for (int i = 0; i < 200 && server.client_count() != count; ++i) std::this_thread::sleep_for(10ms);
  return server.client_count() == count;
}

long resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  // The second field of statm is the resident size in pages, hence the multiplication by the page
  // size.
  statm >> pages >> resident;
  return resident * ::sysconf(_SC_PAGESIZE);
}

TEST(MjpegServer, StreamsToThisComputersHostOrASilentClientAndRefusesOtherHosts) {
  // A long read time-out, so "answered at once" stays apart from "waited it out" on a loaded machine.
  constexpr auto kWait = 2000ms;
  constexpr auto kAtOnce = 1000ms;
  auto server = MjpegServer::start(kWait);
  ASSERT_NE(server->port(), 0);
  const std::string port = std::to_string(server->port());
  // A neighbouring port that stays within the valid range: 65535 + 1 would not be a port, so 1 is
  // used instead.
  const std::string other_port = std::to_string(server->port() == 65535 ? 1 : server->port() + 1);
  const std::string forbidden = MjpegServer::kForeignHost;
  // Once a request is sent, its Host must name this computer with exactly the server's port;
  // letter case, surrounding spaces, method and path do not matter. A request without a Host is
  // refused, whereas a client that sends nothing gets the stream.
  const struct {
    std::string request;
    // A reference, so that the loop can tell a refusal by its address. This is why both answers
    // are named strings.
    const std::string& answer;
    std::chrono::milliseconds at_least, at_most;
  } cases[] = {
      {"", kHead, kWait - 50ms, kWait + 3000ms},  // a client that sends nothing waits out the read time-out
      {"GET /stream.mjpg HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n\r\n", kHead, 0ms, kAtOnce},
      {"POST /anything HTTP/1.1\r\nUser-Agent: t\r\nhost:  LocalHost:" + port + " \r\n\r\n", kHead, 0ms, kAtOnce},
      {"GET / HTTP/1.1\r\nHost: x\r\n\r\n", forbidden, 0ms, kAtOnce},
      {"GET /stream.mjpg HTTP/1.1\r\nHost: camera.example.com:" + port + "\r\n\r\n", forbidden, 0ms, kAtOnce},
      {"GET /stream.mjpg HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", forbidden, 0ms, kAtOnce},
      {"GET /stream.mjpg HTTP/1.1\r\nHost: 127.0.0.1:" + other_port + "\r\n\r\n", forbidden, 0ms, kAtOnce},
      {"GET /stream.mjpg HTTP/1.1\r\nHost: 127.0.0.1:" + port + ".evil.example\r\n\r\n", forbidden, 0ms, kAtOnce},
      {"GET /stream.mjpg HTTP/1.0\r\n\r\n", forbidden, 0ms, kAtOnce},
      // A Host only in the body is no header.
      {"GET / HTTP/1.1\r\nX: y\r\n\r\nHost: 127.0.0.1:" + port + "\r\n", forbidden, 0ms, kAtOnce},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    auto client = video_test::connect_loopback(server->port());
    ASSERT_TRUE(client);
    auto started = std::chrono::steady_clock::now();
    if (!c.request.empty()) {
      ASSERT_GT(::send(client.get(), c.request.data(), c.request.size(), 0), 0);
    }
    // A refusal ends the connection, so reading on past its length shows nothing follows.
    auto answer = video_test::read_bytes(client.get(), c.answer.size() + (&c.answer == &forbidden ? 1 : 0), 6s);
    auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(answer, c.answer);
    // The lower bound matters for the silent client alone: it must have waited about two seconds,
    // less 50 ms of slack.
    EXPECT_GE(elapsed, c.at_least);
    EXPECT_LE(elapsed, c.at_most);
  }
}

TEST(MjpegServer, ServesAtMostEightClientsAndFreesTheSlotOfOneThatHungUp) {
  auto server = MjpegServer::start();
  std::vector<fw::UniqueFd> clients;
  for (std::size_t n = 0; n < MjpegServer::kMaxClients; ++n) clients.push_back(video_test::connect_loopback(server->port()));
  ASSERT_TRUE(wait_for_clients(*server, MjpegServer::kMaxClients));
  const std::string refused = MjpegServer::kTooManyClients;
  auto ninth = video_test::connect_loopback(server->port());
  // Asks for one byte more than the refusal. Getting exactly the refusal shows that nothing
  // follows it.
  EXPECT_EQ(video_test::read_bytes(ninth.get(), refused.size() + 1, 3s), refused);
  // No frames flow meanwhile, so only the hang-up check can free the slots.
  for (std::size_t n = 0; n < MjpegServer::kMaxClients; ++n) {
    SCOPED_TRACE("reopening " + std::to_string(n + 1));
    // Closes the socket. The slot must become free before the replacement connects, or that one
    // would be refused as the ninth.
    clients[n].reset();
    ASSERT_TRUE(wait_for_clients(*server, MjpegServer::kMaxClients - 1));
    clients[n] = video_test::connect_loopback(server->port());
    // With its Host the head comes at once, without the silent client's wait.
    const std::string request = "GET /stream.mjpg HTTP/1.1\r\nHost: localhost:" + std::to_string(server->port()) + "\r\n\r\n";
    ASSERT_GT(::send(clients[n].get(), request.data(), request.size(), 0), 0);
    EXPECT_EQ(video_test::read_bytes(clients[n].get(), kHead.size(), 3s), kHead);
  }
  EXPECT_EQ(server->client_count(), MjpegServer::kMaxClients);
  std::string expected = framed(numbered_frame(9));
  server->publish(numbered_frame(9));
  // The head was already read from these connections, so the next bytes are exactly the published
  // frame.
  for (const auto& client : clients) EXPECT_EQ(video_test::read_bytes(client.get(), expected.size(), 3s), expected);
}

// Takes the number after "Threads:" in the process status; stoul skips the blanks before it.
// Without such a line the result is 0.
std::size_t thread_count() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Threads:", 0) == 0) return std::stoul(line.substr(8));
  return 0;
}

TEST(MjpegServer, AFloodOfConnectionsBeyondTheClientsGetsNoMoreThanTheBoundedRefusals) {
  auto server = MjpegServer::start();
  std::vector<fw::UniqueFd> clients;
  for (std::size_t n = 0; n < MjpegServer::kMaxClients; ++n) clients.push_back(video_test::connect_loopback(server->port()));
  ASSERT_TRUE(wait_for_clients(*server, MjpegServer::kMaxClients));
  // The baseline already includes the threads that serve the connected clients, so growth beyond
  // it comes from refusals.
  const std::size_t serving = thread_count();
  // Silent connections: each refusal would wait out the read time-out for a request.
  std::vector<fw::UniqueFd> flood;
  for (int n = 0; n < 200; ++n) flood.push_back(video_test::connect_loopback(server->port()));
  // Keeps the highest of 20 samples taken over about 100 ms, as a single reading could miss the
  // peak.
  std::size_t most = 0;
  for (int i = 0; i < 20; ++i) {
    most = std::max(most, thread_count());
    std::this_thread::sleep_for(5ms);
  }
  // 200 waiting connections may add at most kMaxRefusals threads, not one thread each.
  EXPECT_LE(most, serving + MjpegServer::kMaxRefusals);
  // The first refused still get their answer.
  const std::string refused = MjpegServer::kTooManyClients;
  EXPECT_EQ(video_test::read_bytes(flood[0].get(), refused.size() + 1, 3s), refused);
}

TEST(MjpegServer, ClientsGetTheFramesPublishedAfterTheyConnectInOrder) {
  auto server = MjpegServer::start();
  server->publish(numbered_frame(0));  // before anyone connects: nobody gets it
  auto first = video_test::connect_loopback(server->port());
  auto second = video_test::connect_loopback(server->port());
  ASSERT_TRUE(wait_for_clients(*server, 2));
  // Neither client sends a request, so the head comes after the read time-out. The frames
  // published meanwhile must be held and follow it in order.
  std::string expected = kHead;
  for (std::uint8_t n = 1; n <= 20; ++n) {
    // The filler grows from 100 to 2000 bytes, so a wrong length or a mixed-up frame shifts the
    // bytes that follow.
    auto frame = numbered_frame(n, n * 100);
    expected += framed(frame);
    server->publish(frame);
  }
  for (int fd : {first.get(), second.get()}) EXPECT_EQ(video_test::read_bytes(fd, expected.size(), 5s), expected);
  auto latest = server->latest_frame();
  ASSERT_TRUE(latest);
  EXPECT_EQ(**latest, numbered_frame(20, 2000));
}

TEST(MjpegServer, OneClientLeavingDoesNotDisturbTheOther) {
  auto server = MjpegServer::start();
  auto leaving = video_test::connect_loopback(server->port());
  auto staying = video_test::connect_loopback(server->port());
  ASSERT_TRUE(wait_for_clients(*server, 2));
  ::shutdown(leaving.get(), SHUT_RDWR);
  leaving.reset();
  std::string expected = kHead;
  // Large frames, so the writes to the closed peer fail (and would raise SIGPIPE without care).
  for (std::uint8_t n = 1; n <= 40; ++n) {
    auto frame = numbered_frame(n, 200'000);
    expected += framed(frame);
    server->publish(frame);
    // The head comes once, before the first frame. Reading each frame before publishing the next
    // keeps the staying client from falling behind.
    auto got = video_test::read_bytes(staying.get(), framed(frame).size() + (n == 1 ? kHead.size() : 0), 5s);
    ASSERT_EQ(got, (n == 1 ? kHead : std::string()) + framed(frame));
  }
  // If the count has not dropped yet, the comma expression publishes one more frame, giving the
  // server another write to the closed connection, and then waits again.
  EXPECT_TRUE(wait_for_clients(*server, 1) || (server->publish(numbered_frame(0)), wait_for_clients(*server, 1)));
}

TEST(MjpegServer, AClientThatNeverReadsKeepsMemoryBounded) {
  auto server = MjpegServer::start();
  auto silent = video_test::connect_loopback(server->port());
  ASSERT_TRUE(wait_for_clients(*server, 1));
  // Measured after the client is connected, so the cost of serving it is not counted as growth.
  long before = resident_bytes();
  // 300 frames of 1 MiB: without a bound the silent client's queue would hold all of them.
  for (int n = 0; n < 300; ++n) server->publish(numbered_frame(static_cast<std::uint8_t>(n), 1 << 20));
  long grown = resident_bytes() - before;
  // Unbounded queuing would add about 300 MiB; the limit of 100 MiB leaves room for a bounded
  // queue and allocator overhead.
  EXPECT_LT(grown, 100L << 20) << "grew by " << grown << " bytes";
  // The slow client stays connected; memory is not bounded by dropping it.
  EXPECT_EQ(server->client_count(), 1u);
}

TEST(MjpegServer, CurlReadsTheMultipartStream) {
  auto server = MjpegServer::start();
  std::atomic<bool> done = false;
  // Publishes again and again because the moment curl connects is unknown and frames sent earlier
  // do not reach it.
  std::thread publisher([&] {
    while (!done) {
      server->publish(numbered_frame(7, 3));
      std::this_thread::sleep_for(20ms);
    }
  });
  // The stream has no end, so --max-time stops curl after a second. With -i the response head is
  // part of the output, and -N turns off curl's buffering.
  auto run = fw::run_to_completion({"/usr/bin/curl", "-N", "-s", "-i", "--max-time", "1",
                                    "http://127.0.0.1:" + std::to_string(server->port()) + "/stream.mjpg"});
  // Must be set before the join, since the publisher loops until it sees the flag.
  done = true;
  publisher.join();
  EXPECT_EQ(run.stdout_bytes.substr(0, kHead.size()), kHead);
  EXPECT_NE(run.stdout_bytes.find(framed(numbered_frame(7, 3))), std::string::npos);
}

}  // namespace

namespace {

// For /proc/self/fd the count includes the descriptor the iterator itself holds. It is there in
// each count, so comparing two counts cancels it out.
std::size_t entries_in(const char* folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

// A failed ASSERT returns from this helper alone, not from the calling test. MSG_NOSIGNAL turns a
// closed peer into a send error instead of SIGPIPE.
void ask_for_stream(int fd, std::uint16_t port) {
  const std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
  ASSERT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
}

// Adds user and system time of the whole process, with the microsecond parts divided by 1e6 to
// give seconds.
double process_cpu_seconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TEST(MjpegServer, StoppingWithClientsConnectedLeavesNoThreadAndNoDescriptor) {
  // Both baselines are taken before the first server exists, so whatever it leaves behind counts
  // as a difference.
  const std::size_t threads = entries_in("/proc/self/task");
  const std::size_t descriptors = entries_in("/proc/self/fd");
  const std::string refused = MjpegServer::kTooManyClients;
  // Repeating makes a small leak plain: one thread left per round would end as 100 extra entries.
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE(round);
    auto server = MjpegServer::start();
    std::vector<fw::UniqueFd> clients;
    for (std::size_t n = 0; n < MjpegServer::kMaxClients; ++n) {
      clients.push_back(video_test::connect_loopback(server->port()));
      // Sending the request at once avoids the silent client's wait, which would otherwise slow
      // down every round.
      ask_for_stream(clients.back().get(), server->port());
    }
    ASSERT_TRUE(wait_for_clients(*server, MjpegServer::kMaxClients));
    server->publish(numbered_frame(1));
    auto ninth = video_test::connect_loopback(server->port());
    ask_for_stream(ninth.get(), server->port());
    ASSERT_EQ(video_test::read_bytes(ninth.get(), refused.size() + 1, 3s), refused);
    // Destroys the server while eight clients are still connected, which is the shutdown under
    // test.
    server.reset();
    // Every stream ends once its server is gone.
    for (auto& client : clients) EXPECT_EQ(::recv(client.get(), nullptr, 0, MSG_DONTWAIT | MSG_PEEK), 0);
  }
  // The clients of the last round were closed at the end of its scope, so the counts must match
  // the baselines exactly.
  EXPECT_EQ(entries_in("/proc/self/task"), threads);
  EXPECT_EQ(entries_in("/proc/self/fd"), descriptors);
}

TEST(MjpegServer, NoDescriptorLeftForAcceptBacksOffAndAcceptsOnceOneIsFree) {
  auto server = MjpegServer::start();
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  // Every descriptor under a lowered limit taken, then one freed for the client's socket: the
  // server's accept then fails with EMFILE.
  rlimit tight = saved;
  // Lowers the soft limit to just above current use, so a few duplicates exhaust it. The hard
  // limit stays as it was, which allows raising the soft one again later.
  tight.rlim_cur = entries_in("/proc/self/fd") + 8;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  std::vector<fw::UniqueFd> filler;
  // Duplicates standard input until the call fails, keeping each copy open in filler.
  for (int fd; (fd = ::dup(0)) >= 0;) filler.emplace_back(fd);
  // Confirms that the loop ended because the limit was reached and not for some other reason.
  ASSERT_EQ(errno, EMFILE);
  filler.pop_back();
  // The connection succeeds without the server's accept, because the kernel completes it into the
  // listen queue.
  auto client = video_test::connect_loopback(server->port());
  ASSERT_TRUE(client) << "the test's own socket found no descriptor";
  const double before = process_cpu_seconds();
  std::this_thread::sleep_for(1s);
  const double spent = process_cpu_seconds() - before;
  // The client is connected from its own side but not yet accepted, so it is not counted.
  EXPECT_EQ(server->client_count(), 0u);
  // Raises the limit and frees the fillers, so the server can now accept the connection that is
  // still queued.
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  filler.clear();
  // A loop retrying accept without a pause would use close to a full second of CPU; backing off
  // must stay under 0.05.
  EXPECT_LT(spent, 0.05) << "the accept thread spun while no descriptor was free";
  ask_for_stream(client.get(), server->port());
  // The same connection that waited through the shortage is now served, so it was delayed and not
  // lost.
  EXPECT_EQ(video_test::read_bytes(client.get(), kHead.size(), 3s), kHead);
}

}  // namespace
