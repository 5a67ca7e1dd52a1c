#include "video/mjpeg_server/mjpeg_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "framework/core/util/system_error_text.hpp"
#include "framework/core/util/unique_fd.hpp"
#include "video/mjpeg_server/preview_host.hpp"

namespace velmora {
namespace {

constexpr const char* kStartFailed = "Failed to start the local MJPEG server: ";
// How often a client waiting for frames looks whether its peer has gone, freeing its slot.
constexpr auto kHangUpCheck = std::chrono::milliseconds(100);

// Sends every byte of `iov`; false when the peer has gone. MSG_NOSIGNAL: a closed peer must
// not raise SIGPIPE in the host.
bool send_all(int fd, iovec* iov, int count) {
  while (count > 0) {
    msghdr message{};
    message.msg_iov = iov;
    message.msg_iovlen = static_cast<std::size_t>(count);
    ssize_t sent = ::sendmsg(fd, &message, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    auto left = static_cast<std::size_t>(sent);
    while (count > 0 && left >= iov->iov_len) {
      left -= iov->iov_len;
      ++iov;
      --count;
    }
    if (count > 0) {
      iov->iov_base = static_cast<char*>(iov->iov_base) + left;
      iov->iov_len -= left;
    }
  }
  return true;
}

// The request head, read until its empty line, 1024 bytes or the read time-out, whichever
// comes first; empty when the client sent nothing in time or the server is stopping.
std::string read_request(int fd, int stopping, std::chrono::milliseconds timeout) {
  std::string request;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  char buffer[1024];
  while (request.size() < sizeof buffer && request.find("\r\n\r\n") == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd ready[2] = {{fd, POLLIN, 0}, {stopping, POLLIN, 0}};
    int polled = ::poll(ready, 2, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0 || ready[1].revents) break;
    ssize_t got = ::recv(fd, buffer, sizeof buffer - request.size(), 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    request.append(buffer, static_cast<std::size_t>(got));
  }
  return request;
}

bool peer_hung_up(int fd) {
  pollfd state{fd, POLLRDHUP, 0};
  return ::poll(&state, 1, 0) > 0 && (state.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void send_text(int fd, const char* text) {
  iovec part{const_cast<char*>(text), std::strlen(text)};
  if (send_all(fd, &part, 1)) ::shutdown(fd, SHUT_WR);
}

void forget_client(MjpegServer::Clients& clients, const std::shared_ptr<FrameQueue>& queue) {
  queue->reader_gone();
  try {
    clients.queues.with([&](auto& queues) { std::erase(queues, queue); });
  } catch (...) {
    // A poisoned list: the publisher drops the queue when it next pushes.
  }
}

void stream_frames(int fd, FrameQueue& queue) {
  std::string head = MjpegServer::kResponseHead;
  iovec head_part{head.data(), head.size()};
  if (!send_all(fd, &head_part, 1)) return;
  while (!queue.closed()) {
    auto frame = queue.pop_for(kHangUpCheck);
    if (!frame) {
      if (peer_hung_up(fd)) return;
      continue;
    }
    std::string header = std::string("--") + MjpegServer::kBoundary +
                         "\r\nContent-Type: image/jpeg\r\nContent-Length: " + std::to_string((*frame)->size()) +
                         "\r\n\r\n";
    char tail[] = "\r\n";
    iovec iov[3] = {{header.data(), header.size()},
                      {const_cast<std::uint8_t*>((*frame)->data()), (*frame)->size()},
                      {tail, 2}};
    if (!send_all(fd, iov, 3)) return;
  }
}

}  // namespace

/// One accepted connection and the thread that serves (or refuses) it. The socket stays open
/// until the thread is joined, so a stop can shut it down without racing its reuse.
struct MjpegServer::Session {
  fw::UniqueFd socket;
  std::shared_ptr<FrameQueue> queue;  // null for a refusal
  std::atomic<bool> done{false};
  std::thread thread;
};

MjpegServer::MjpegServer(std::chrono::milliseconds read_timeout)
    : read_timeout_(read_timeout), clients_(std::make_shared<Clients>()) {
  listener_.reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!listener_) throw fw::Error(kStartFailed + fw::system_error_text(errno));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (::bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_.get(), 16) != 0)
    throw fw::Error(kStartFailed + fw::system_error_text(errno));
  socklen_t length = sizeof address;
  if (::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw fw::Error(kStartFailed + fw::system_error_text(errno));
  port_ = ntohs(address.sin_port);
  stopping_.reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!stopping_) throw fw::Error(kStartFailed + fw::system_error_text(errno));
  try {
    accept_thread_ = std::jthread([this](std::stop_token stop) { accept_loop(stop); });
  } catch (const std::system_error& e) {
    throw fw::Error(kStartFailed + std::string(e.what()));
  }
}

MjpegServer::~MjpegServer() {
  // The event wakes every poll of the server's threads and stays set.
  const std::uint64_t one = 1;
  (void)!::write(stopping_.get(), &one, sizeof one);
  accept_thread_.request_stop();
  if (accept_thread_.joinable()) accept_thread_.join();
  for (auto& session : sessions_) {
    if (session->queue) session->queue->close();
    // Unblocks a send to a client that stopped reading.
    ::shutdown(session->socket.get(), SHUT_RDWR);
  }
  for (auto& session : sessions_)
    if (session->thread.joinable()) session->thread.join();
}

std::shared_ptr<MjpegServer> MjpegServer::start(std::chrono::milliseconds read_timeout) {
  return std::make_shared<MjpegServer>(read_timeout);
}

bool MjpegServer::pause(std::chrono::milliseconds wait) const {
  pollfd stop{stopping_.get(), POLLIN, 0};
  int polled;
  do polled = ::poll(&stop, 1, static_cast<int>(wait.count()));
  while (polled < 0 && errno == EINTR);
  return polled == 0;
}

void MjpegServer::reap() {
  for (auto it = sessions_.begin(); it != sessions_.end();) {
    if ((*it)->done.load()) {
      (*it)->thread.join();
      it = sessions_.erase(it);
    } else {
      ++it;
    }
  }
}

void MjpegServer::accept_loop(std::stop_token stop) {
  auto back_off = kFirstAcceptBackOff;
  while (!stop.stop_requested()) {
    pollfd ready[2] = {{listener_.get(), POLLIN, 0}, {stopping_.get(), POLLIN, 0}};
    // Woken now and then to join the threads of clients that have gone.
    int polled = ::poll(ready, 2, static_cast<int>(kHangUpCheck.count()));
    if (polled > 0 && ready[1].revents) return;
    reap();
    if (polled <= 0 || !(ready[0].revents & POLLIN)) continue;
    int fd = ::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == ECONNABORTED) continue;
      // Out of descriptors or memory: the pending connection keeps the listener readable, so the
      // server waits (only for its stop) before trying again, instead of spinning.
      if (!pause(back_off)) return;
      back_off = std::min(back_off * 2, kMostAcceptBackOff);
      continue;
    }
    back_off = kFirstAcceptBackOff;
    admit(fw::UniqueFd(fd));
  }
}

void MjpegServer::admit(fw::UniqueFd socket) {
  auto queue = std::make_shared<FrameQueue>();
  bool admitted = true;
  try {
    admitted = clients_->queues.with([&](auto& queues) {
      if (queues.size() >= kMaxClients) return false;
      queues.push_back(queue);
      return true;
    });
  } catch (...) {
    queue->close();  // not kept: the client gets the head, then sees its queue closed
  }
  if (!admitted) {
    const auto refusing = std::count_if(sessions_.begin(), sessions_.end(),
                                        [](const auto& session) { return !session->queue && !session->done; });
    // Beyond both bounds the connection is closed unanswered: a flood gets no thread at all.
    if (static_cast<std::size_t>(refusing) >= kMaxRefusals) return;
    queue = nullptr;
  }
  auto session = std::make_unique<Session>();
  session->socket = std::move(socket);
  session->queue = queue;
  Session* self = session.get();
  const int stopping = stopping_.get();
  try {
    if (queue) {
      session->thread = std::thread([this, self, stopping] {
        const int fd = self->socket.get();
        std::string request = read_request(fd, stopping, read_timeout_);
        // Browsers always send a Host; a client that sends nothing is no web page.
        if (!request.empty() && !preview_host_allowed(request, port_)) send_text(fd, kForeignHost);
        else stream_frames(fd, *self->queue);
        forget_client(*clients_, self->queue);
        self->done = true;
      });
    } else {
      session->thread = std::thread([this, self, stopping] {
        // Read first: closing over an unread request would reset the connection before the answer.
        (void)read_request(self->socket.get(), stopping, read_timeout_);
        send_text(self->socket.get(), kTooManyClients);
        self->done = true;
      });
    }
  } catch (...) {
    if (queue) forget_client(*clients_, queue);  // no thread: the connection is lost, the server goes on
    return;
  }
  sessions_.push_back(std::move(session));
}

void MjpegServer::publish(std::vector<std::uint8_t> bytes) {
  Frame frame = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  try {
    latest_.with([&](Frame& latest) { latest = frame; });
  } catch (...) {
    // A poisoned slot skips this step; the clients still get the frame.
  }
  try {
    clients_->queues.with([&](auto& queues) {
      std::erase_if(queues, [&](const std::shared_ptr<FrameQueue>& queue) { return !queue->push(frame); });
    });
  } catch (...) {
  }
}

std::optional<Frame> MjpegServer::latest_frame() {
  try {
    Frame frame = latest_.with([](Frame& latest) { return latest; });
    if (!frame) return std::nullopt;
    return frame;
  } catch (...) {
    return std::nullopt;
  }
}

std::size_t MjpegServer::client_count() {
  try {
    return clients_->queues.with([](auto& queues) { return queues.size(); });
  } catch (...) {
    return 0;
  }
}

}  // namespace velmora
