#include "video/mjpeg_server/mjpeg_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "framework/core/system_error_text.hpp"
#include "framework/core/unique_fd.hpp"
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
// comes first; empty when the client sent nothing in time.
std::string read_request(int fd, std::chrono::milliseconds timeout) {
  std::string request;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  char buffer[1024];
  while (request.size() < sizeof buffer && request.find("\r\n\r\n") == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd ready{fd, POLLIN, 0};
    int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) break;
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

void serve_client(fw::UniqueFd socket, std::shared_ptr<FrameQueue> queue, std::uint16_t port,
                  std::chrono::milliseconds read_timeout, std::shared_ptr<MjpegServer::Clients> clients) {
  std::string request = read_request(socket.get(), read_timeout);
  // Browsers always send a Host; a client that sends nothing is no web page.
  if (!request.empty() && !preview_host_allowed(request, port)) {
    send_text(socket.get(), MjpegServer::kForeignHost);
  } else {
    stream_frames(socket.get(), *queue);
  }
  forget_client(*clients, queue);
}

void refuse_client(fw::UniqueFd socket, std::chrono::milliseconds read_timeout,
                   std::shared_ptr<std::atomic<std::size_t>> refusing) {
  // Read first: closing over an unread request would reset the connection before the answer.
  (void)read_request(socket.get(), read_timeout);
  send_text(socket.get(), MjpegServer::kTooManyClients);
  --*refusing;
}

void accept_loop(fw::UniqueFd listener, std::uint16_t port, std::chrono::milliseconds read_timeout,
                 std::shared_ptr<MjpegServer::Clients> clients) {
  auto refusing = std::make_shared<std::atomic<std::size_t>>(0);
  while (true) {
    int fd = ::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;  // accept errors are skipped; the server stays up
    fw::UniqueFd socket(fd);
    auto queue = std::make_shared<FrameQueue>();
    bool admitted = true;
    try {
      admitted = clients->queues.with([&](auto& queues) {
        if (queues.size() >= MjpegServer::kMaxClients) return false;
        queues.push_back(queue);
        return true;
      });
    } catch (...) {
      queue->close();  // not kept: the client gets the head, then sees its queue closed
    }
    try {
      // Detached: a client lives until its peer goes, which may be after everyone else.
      if (admitted) {
        std::thread(serve_client, std::move(socket), queue, port, read_timeout, clients).detach();
      } else if (refusing->load() < MjpegServer::kMaxRefusals) {
        // Counted before the thread starts, so a flood of connections cannot outrun the bound.
        ++*refusing;
        try {
          std::thread(refuse_client, std::move(socket), read_timeout, refusing).detach();
        } catch (...) {
          --*refusing;
          throw;
        }
      }
      // Beyond both bounds the connection is closed unanswered: a flood gets no thread at all.
    } catch (...) {
      forget_client(*clients, queue);  // no thread: the connection is lost, the server goes on
    }
  }
}

}  // namespace

std::shared_ptr<MjpegServer> MjpegServer::start(std::chrono::milliseconds read_timeout) {
  fw::UniqueFd listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!listener) throw fw::Error(kStartFailed + fw::system_error_text(errno));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener.get(), 16) != 0)
    throw fw::Error(kStartFailed + fw::system_error_text(errno));
  socklen_t length = sizeof address;
  if (::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw fw::Error(kStartFailed + fw::system_error_text(errno));
  auto clients = std::make_shared<Clients>();
  auto server = std::make_shared<MjpegServer>(ntohs(address.sin_port), clients);
  try {
    // Detached: the server is never stopped; the thread keeps the listener for the whole run.
    std::thread(accept_loop, std::move(listener), server->port(), read_timeout, std::move(clients)).detach();
  } catch (const std::system_error& e) {
    throw fw::Error(kStartFailed + std::string(e.what()));
  }
  return server;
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
