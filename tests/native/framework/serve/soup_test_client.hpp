#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

typedef struct _SoupSession SoupSession;

namespace test {

using Headers = std::vector<std::pair<std::string, std::string>>;

/// Runs the default main context (the App's loop, re-entered from a task on it) until `done`
/// holds or `limit` passes. Returns whether `done` held.
bool spin_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));

struct HttpReply {
  bool answered = false;
  unsigned status = 0;
  std::string body;
  Headers headers;  // response headers, in order
  std::string header(const std::string& name) const;  // the first of that name, or ""
  std::vector<std::string> all(const std::string& name) const;
};

/// An HTTP client on the default main context.
class TestClient {
 public:
  TestClient();
  ~TestClient();
  TestClient(const TestClient&) = delete;
  TestClient& operator=(const TestClient&) = delete;

  /// Sends one request and waits up to `limit` for its answer; `answered` is false on time-out.
  HttpReply request(const std::string& method, const std::string& url, const Headers& headers = {},
                    std::chrono::milliseconds limit = std::chrono::seconds(10));
  /// The same with a request body (sent as application/json).
  HttpReply request(const std::string& method, const std::string& url, const Headers& headers,
                    const std::optional<std::string>& body,
                    std::chrono::milliseconds limit = std::chrono::seconds(10));

  SoupSession* session() const { return session_; }

 private:
  SoupSession* session_;
};

/// One request written by hand on a socket, for headers libsoup's client will not send
/// (a foreign Host). Returns the status of the answer, 0 when none came.
unsigned raw_request_status(unsigned short port, const std::string& request_text);

/// A WebSocket client that keeps every text frame it receives.
class TestSocket {
 public:
  /// Connects and waits for the handshake; `connected()` tells the outcome, `refusal_status()`
  /// the HTTP status a refused handshake got.
  TestSocket(TestClient& client, const std::string& url, const Headers& headers);
  ~TestSocket();
  TestSocket(const TestSocket&) = delete;
  TestSocket& operator=(const TestSocket&) = delete;

  bool connected() const;
  unsigned refusal_status() const;
  void send(const std::string& text);
  /// Waits until at least `count` frames arrived.
  bool wait_for_frames(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10));
  bool wait_closed(std::chrono::milliseconds limit = std::chrono::seconds(10));
  bool closed() const;
  void close();
  const std::vector<std::string>& frames() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace test
