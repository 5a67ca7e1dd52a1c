#include "video/mjpeg_server/mjpeg_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <cerrno>
#include <string>
#include <thread>

#include "framework/core/system_error_text.hpp"
#include "framework/core/unique_fd.hpp"

namespace velmora {
namespace {

constexpr const char* kStartFailed = "Failed to start the local MJPEG server: ";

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

void serve_client(fw::UniqueFd socket, std::shared_ptr<FrameQueue> queue) {
  timeval timeout{0, 200'000};
  if (::setsockopt(socket.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) == 0) {
    // The request is read once and never parsed: any method and path gets the stream.
    char request[1024];
    (void)::recv(socket.get(), request, sizeof request, 0);
    std::string head = MjpegServer::kResponseHead;
    iovec head_part{head.data(), head.size()};
    if (send_all(socket.get(), &head_part, 1)) {
      while (auto frame = queue->pop()) {
        std::string header = std::string("--") + MjpegServer::kBoundary +
                             "\r\nContent-Type: image/jpeg\r\nContent-Length: " + std::to_string((*frame)->size()) +
                             "\r\n\r\n";
        char tail[] = "\r\n";
        iovec iov[3] = {{header.data(), header.size()},
                          {const_cast<std::uint8_t*>((*frame)->data()), (*frame)->size()},
                          {tail, 2}};
        if (!send_all(socket.get(), iov, 3)) break;
      }
    }
  }
  queue->reader_gone();
}

void accept_loop(fw::UniqueFd listener, std::shared_ptr<MjpegServer::Clients> clients) {
  while (true) {
    int fd = ::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;  // accept errors are skipped; the server stays up
    fw::UniqueFd socket(fd);
    auto queue = std::make_shared<FrameQueue>();
    try {
      clients->queues.with([&](auto& queues) { queues.push_back(queue); });
    } catch (...) {
      queue->close();  // not kept: the client gets the head, then sees its queue closed
    }
    try {
      // Detached: a client lives until its peer goes, which may be after everyone else.
      std::thread(serve_client, std::move(socket), std::move(queue)).detach();
    } catch (...) {
      queue->reader_gone();  // no thread: the connection is lost, the server goes on
    }
  }
}

}  // namespace

std::shared_ptr<MjpegServer> MjpegServer::start() {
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
    std::thread(accept_loop, std::move(listener), std::move(clients)).detach();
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
