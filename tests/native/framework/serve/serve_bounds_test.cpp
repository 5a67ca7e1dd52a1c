#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "serve_harness.hpp"

namespace {

using namespace std::chrono_literals;
using test::ServeHarness;

/// A hand-written client on a plain socket: what a hostile local program would send.
class RawPeer {
 public:
  explicit RawPeer(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // Without waiting: the server accepts on the loop this test thread runs.
    ::fcntl(fd_, F_SETFL, O_NONBLOCK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 || errno == EINPROGRESS;
  }
  ~RawPeer() { ::close(fd_); }
  RawPeer(const RawPeer&) = delete;
  RawPeer& operator=(const RawPeer&) = delete;

  bool connected() const { return connected_; }
  /// Waits for the connection to be taken, then sends all of `text`; false once the server closed.
  bool send(const std::string& text) {
    std::size_t sent = 0;
    test::spin_until(
        [&] {
          const ssize_t put = ::send(fd_, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
          if (put > 0) sent += static_cast<std::size_t>(put);
          else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOTCONN) return true;
          return sent == text.size();
        },
        5s);
    return sent == text.size();
  }
  /// Runs the loop until the server closed the connection (what it answered stays in answer()).
  bool wait_closed(std::chrono::milliseconds limit = 5s) {
    return test::spin_until([&] { return read_some() == 0; }, limit);
  }
  /// Runs the loop until the server has answered `count` requests with 200 (false if it closed first).
  bool wait_for_answers(std::size_t count, std::chrono::milliseconds limit = 5s) {
    const auto answered = [&] {
      std::size_t seen = 0;
      for (auto at = answer_.find("HTTP/1.1 200"); at != std::string::npos; at = answer_.find("HTTP/1.1 200", at + 1)) ++seen;
      return seen >= count;
    };
    test::spin_until([&] { return read_some() == 0 || answered(); }, limit);
    return answered();
  }
  const std::string& answer() const { return answer_; }
  unsigned status() const {
    return answer_.rfind("HTTP/1.1 ", 0) == 0 ? static_cast<unsigned>(std::stoul(answer_.substr(9, 3))) : 0;
  }

 private:
  // 0 once the peer closed, 1 after data, -1 when nothing is there yet.
  int read_some() {
    char buffer[4096];
    for (;;) {
      const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
      if (got > 0) {
        answer_.append(buffer, static_cast<std::size_t>(got));
        continue;
      }
      if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return 0;
      return -1;
    }
  }

  int fd_;
  bool connected_ = false;
  std::string answer_;
};

long resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * ::sysconf(_SC_PAGESIZE);
}

TEST(ServeBounds, ARequestIsJudgedAtItsHeadersAndARefusedOneIsClosedUnread) {
  ServeHarness harness;
  harness.run([&] {
    const struct {
      const char* name;
      std::string head;
      unsigned status;
    } cases[] = {
        {"an unadmitted call declaring 1 GiB", "POST /__velmora/ipc-frame?label=main HTTP/1.1\r\nHost: evil.example\r\n"
                                                "Content-Length: 1073741824\r\n\r\n",
         403},
        {"a call without the cookie", "POST /__velmora/ipc-frame?label=main HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n"
                                       "Content-Length: 1048576\r\n\r\n",
         403},
        {"a call of a page whose connection is not open",
         "POST /__velmora/ipc-frame?label=main HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nCookie: velmora-main={main}\r\n"
         "Content-Length: 1048576\r\n\r\n",
         409},
        {"a body on a page's file", "POST /index.html HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nCookie: velmora-main={main}\r\n"
                                    "Content-Length: 3221225472\r\n\r\n",
         413},
        {"a chunked body on a page's file", "PUT /index.html HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n"
                                            "Cookie: velmora-main={main}\r\nTransfer-Encoding: chunked\r\n\r\n",
         413},
        {"a body on the bridge's socket", "GET /__velmora/ipc?label=main HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n"
                                          "Cookie: velmora-main={main}\r\nContent-Length: 10\r\n\r\n",
         413},
    };
    const long rest = resident_bytes();
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      RawPeer peer(harness.backend().port());
      ASSERT_TRUE(peer.send(harness.expand(c.head)));
      // Headers only: an answer that waited for the body would never come.
      ASSERT_TRUE(peer.wait_closed()) << "the connection stayed open: " << peer.answer();
      EXPECT_EQ(peer.status(), c.status) << peer.answer();
    }
    // Bodies pushed after the refusal find the connection closed and are never kept.
    RawPeer pusher(harness.backend().port());
    ASSERT_TRUE(pusher.send("POST /__velmora/ipc-frame HTTP/1.1\r\nHost: evil.example\r\nContent-Length: 1073741824\r\n\r\n"));
    ASSERT_TRUE(pusher.wait_closed());
    const std::string chunk(1 << 20, 'x');
    for (int i = 0; i < 64 && pusher.send(chunk); ++i) {
    }
    EXPECT_LT(resident_bytes() - rest, 20l << 20);
  });
}

TEST(ServeBounds, AConnectionThatStopsMidRequestIsClosedAfterTheProgressTimeOut) {
  fw::BackendOptions options;
  options.progress_timeout = 1s;
  ServeHarness harness(options);
  harness.run([&] {
    const std::string parts[] = {"GET /index.html HTTP/1.1\r\nHo",
                                 "POST /__velmora/ipc-frame HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nContent-Len"};
    for (const auto& part : parts) {
      SCOPED_TRACE(part);
      RawPeer peer(harness.backend().port());
      ASSERT_TRUE(peer.send(harness.expand(part)));
      const auto start = std::chrono::steady_clock::now();
      EXPECT_FALSE(peer.wait_closed(500ms)) << "closed before the time-out";
      EXPECT_TRUE(peer.wait_closed(5s)) << "a stalled request kept its connection";
      EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
    }
    // The page's own socket may stay quiet for longer.
    test::TestClient client;
    test::TestSocket socket = harness.page_socket(client, "main");
    ASSERT_TRUE(socket.connected());
    socket.send(R"({"hello":1})");
    test::spin_until([] { return false; }, 2500ms);
    EXPECT_FALSE(socket.closed());
    socket.send(R"({"id":1,"cmd":"plugin:echo|length","args":{"text":"four"}})");
    EXPECT_TRUE(socket.wait_for_frames(1));
  });
}

// A browser sends its next request on a kept connection it still holds: one left open but no
// longer read would hold that request for ever, so an idle connection is closed instead.
TEST(ServeBounds, AKeptConnectionIdleForTheProgressTimeOutIsClosedAndOneIdleLessStillAnswers) {
  fw::BackendOptions options;
  options.progress_timeout = 1s;
  ServeHarness harness(options);
  harness.run([&] {
    const std::string request =
        harness.expand("GET /assets/x.js HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nCookie: velmora-main={main}\r\n\r\n");
    const struct {
      const char* name;
      std::chrono::milliseconds idle;
      bool answers_again;
    } cases[] = {
        {"idle for less than the time-out", 400ms, true},
        {"idle past the time-out", 2500ms, false},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      RawPeer peer(harness.backend().port());
      ASSERT_TRUE(peer.send(request));
      ASSERT_TRUE(peer.wait_for_answers(1)) << peer.answer();
      test::spin_until([] { return false; }, c.idle);
      if (c.answers_again) {
        ASSERT_TRUE(peer.send(request));
        EXPECT_TRUE(peer.wait_for_answers(2)) << "the kept connection did not answer again: " << peer.answer();
      } else {
        EXPECT_TRUE(peer.wait_closed(2s)) << "an idle kept connection stayed open unread";
      }
    }
  });
}

TEST(ServeBounds, IdleConnectionsBeyondTheBoundAreClosedAndThePageStillWorks) {
  ServeHarness harness;
  // A tight descriptor table: 200 idle connections would fill it without the bound.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  harness.run([&] {
    // The page's socket is open before the flood, as the user's page is.
    test::TestClient client;
    test::TestSocket socket = harness.page_socket(client, "main");
    ASSERT_TRUE(socket.connected());
    socket.send(R"({"hello":1})");
    std::size_t open_now = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++open_now, (void)entry;
    rlimit tight = saved;
    tight.rlim_cur = open_now + 300;  // the 200 clients' own sockets, the server's 64 and a few
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    std::vector<std::unique_ptr<RawPeer>> idle;
    for (int n = 0; n < 200; ++n) {
      idle.push_back(std::make_unique<RawPeer>(harness.backend().port()));
      ASSERT_TRUE(idle.back()->connected());
      idle.back()->send("GET / HTTP");  // ten bytes, then nothing
      test::spin_until([] { return false; }, 2ms);  // the server takes it off the listen queue
    }
    std::size_t closed = 0;
    test::spin_until(
        [&] {
          closed = 0;
          for (auto& peer : idle) closed += peer->wait_closed(0ms);
          return closed >= 200 - 64;
        },
        10s);
    EXPECT_GE(closed, 200u - 64u) << "more than 64 unjudged connections stayed open";
    // The user's page still opens files and talks to the host.
    FILE* file = std::fopen("/proc/self/status", "r");
    EXPECT_NE(file, nullptr) << "no descriptor left for a file";
    if (file) std::fclose(file);
    socket.send(R"({"id":1,"cmd":"plugin:echo|length","args":{"text":"four"}})");
    EXPECT_TRUE(socket.wait_for_frames(1));
    idle.clear();
    ::setrlimit(RLIMIT_NOFILE, &saved);
  });
}

TEST(ServeBounds, ThePageOpensOnlyFromTheAddressBarOrItsOwnOriginAndItsTokenOnlyOnce) {
  ServeHarness harness;
  harness.run([&] {
    test::TestClient client;
    const std::string first = harness.url("/index.html?token=" + harness.token("main"));
    const struct {
      const char* name;
      test::Headers headers;
      unsigned status;
      bool sets_cookie;
    } cases[] = {
        {"another loopback port's page navigates with the token",
         {{"Sec-Fetch-Site", "same-site"}, {"Sec-Fetch-Mode", "navigate"}}, 403, false},
        {"another site's page navigates", {{"Sec-Fetch-Site", "cross-site"}, {"Sec-Fetch-Mode", "navigate"}}, 403, false},
        {"the address bar's first load", {{"Sec-Fetch-Site", "none"}, {"Sec-Fetch-Mode", "navigate"}}, 200, true},
        {"the same address again, from history", {{"Sec-Fetch-Site", "none"}, {"Sec-Fetch-Mode", "navigate"}}, 403, false},
        {"a reload with the cookie", {{"Sec-Fetch-Site", "same-origin"}, {"Sec-Fetch-Mode", "navigate"}, {"Cookie", "{cookie}"}}, 200, false},
        {"another port's page navigating with the cookie",
         {{"Sec-Fetch-Site", "same-site"}, {"Sec-Fetch-Mode", "navigate"}, {"Cookie", "{cookie}"}}, 403, false},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      test::Headers headers;
      for (const auto& [name, value] : c.headers) headers.emplace_back(name, value == "{cookie}" ? harness.cookie("main") : value);
      const test::HttpReply reply = client.request("GET", first, headers);
      EXPECT_EQ(reply.status, c.status) << reply.body;
      EXPECT_EQ(!reply.all("Set-Cookie").empty(), c.sets_cookie);
    }
    // Files the page itself loads are no navigation.
    const test::HttpReply script = client.request(
        "GET", harness.url("/assets/x.js"),
        {{"Sec-Fetch-Site", "same-origin"}, {"Sec-Fetch-Mode", "cors"}, {"Cookie", harness.cookie("main")}});
    EXPECT_EQ(script.status, 200u);
  });
}

}  // namespace
