/*
 * Runs an application without a screen on a thread of its own and records what its windows' pages
 * receive. A command is posted to the loop as a page message from "main"; the reply comes back
 * through that window's transport into a recorder shared by both windows, where the calling thread
 * waits for the matching id. Events take the same way, filed under the label of their window.
 * Construction returns only after the application's setup has run, and destruction stops the
 * listeners before it ends the loop. Two free functions send a loopback datagram and find a free
 * port.
 */
#include "udp_test_host.hpp"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <stdexcept>

#include "command_kit/command_table.hpp"
#include "framework/core/backend.hpp"
#include "framework/core/util/unique_fd.hpp"
#include "lib/dispatcher.hpp"
#include "udp/udp_commands.hpp"

namespace test {

// Collects delivered items per window label. One mutex guards the lists and the observer, and
// every delivery wakes the waiters so that they check their condition again.
class UdpTestHost::Recorder {
 public:
  void deliver(const std::string& label, const std::string& batch) {
    // Taken before parsing and before the observer runs, so neither adds to the recorded time. All
    // items of one batch share it.
    const auto at = std::chrono::steady_clock::now();
    auto items = fw::Json::parse(batch);
    std::function<void(const std::string&, const fw::Json&)> observer;
    {
      std::scoped_lock lock(mutex_);
      // The observer is copied out and called without the lock, so it may read the recorder or
      // replace itself without deadlocking. At that point the batch is not stored yet.
      observer = observer_;
    }
    if (observer)
      for (const auto& item : items) observer(label, item);
    {
      std::scoped_lock lock(mutex_);
      // Moving the items out is fine only because the observer has already seen them.
      for (auto& item : items) received_[label].push_back({std::move(item), at});
    }
    changed_.notify_all();
  }

  std::vector<Delivered> snapshot(const std::string& label) {
    std::scoped_lock lock(mutex_);
    // An unknown label gets an empty list here, so asking before the first delivery is harmless.
    return received_[label];
  }

  bool wait_for(const std::string& label, const std::function<bool(const std::vector<Delivered>&)>& done,
                std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // `done` runs with the mutex held, so it must judge by the list it is given; calling
    // received() or payloads() from inside it would deadlock.
    return changed_.wait_for(lock, timeout, [&] { return done(received_[label]); });
  }

  void set_observer(std::function<void(const std::string&, const fw::Json&)> observer) {
    std::scoped_lock lock(mutex_);
    observer_ = std::move(observer);
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, std::vector<Delivered>> received_;
  std::function<void(const std::string&, const fw::Json&)> observer_;
};

namespace {

// Adds the window's label to each batch, since the recorder is shared and a batch arrives without
// one.
class LabelledTransport : public fw::Transport {
 public:
  LabelledTransport(std::string label, std::shared_ptr<UdpTestHost::Recorder> recorder)
      : label_(std::move(label)), recorder_(std::move(recorder)) {}
  void deliver(const std::string& batch) override { recorder_->deliver(label_, batch); }

 private:
  std::string label_;
  std::shared_ptr<UdpTestHost::Recorder> recorder_;
};

// Windows without a screen, each with its page connected from the start.
class ScreenlessBackend : public fw::Backend {
 public:
  explicit ScreenlessBackend(std::shared_ptr<UdpTestHost::Recorder> recorder) : recorder_(std::move(recorder)) {}
  std::string name() const override { return "screenless"; }
  void initialize(fw::App&) override {}
  void open_window(fw::App& app, const std::shared_ptr<fw::Window>& window) override {
    transports_.push_back(std::make_unique<LabelledTransport>(window->label(), recorder_));
    // The hello message connects the page with a raw pointer to its transport. The vector owns the
    // transports through unique pointers, so they keep their addresses when it grows.
    app.handle_page_message(window, transports_.back().get(), R"({"hello":1})");
  }
  void accept(fw::App&) override {}
  void close_window(fw::App&, const std::shared_ptr<fw::Window>&) override {}
  void shutdown(fw::App&) override {}

 private:
  std::shared_ptr<UdpTestHost::Recorder> recorder_;
  std::vector<std::unique_ptr<LabelledTransport>> transports_;
};

}  // namespace

UdpTestHost::UdpTestHost() : recorder_(std::make_shared<Recorder>()) {
  fw::AppContext context;
  context.app_config.identifier = "com.example.udp";
  // Keeps its default label, which call() relies on being "main".
  fw::WindowConfig main;
  fw::WindowConfig video;
  video.label = "video";
  context.app_config.windows = {main, video};

  auto commands = std::make_shared<velmora::CommandTable>(velmora::udp_commands());
  std::promise<void> ready;
  fw::AppBuilder builder;
  builder.manage(state_).manage(commands).invoke_handler(&velmora::app_invoke_handler);
  builder.setup([&ready](fw::App&) { ready.set_value(); });
  app_ = builder.build(std::move(context), std::make_unique<ScreenlessBackend>(recorder_));
  loop_ = std::thread([app = app_.get()] { app->run(nullptr); });
  // Waiting here keeps the local promise alive until the setup callback, which refers to it, has
  // set it.
  ready.get_future().wait();
}

UdpTestHost::~UdpTestHost() {
  std::vector<std::uint16_t> ports;
  // The ports are gathered first and stopped afterwards, because stop_listener removes entries
  // from the map being walked here.
  state_->listeners.with([&](auto& map) {
    for (const auto& entry : map) ports.push_back(entry.first);
  });
  for (auto port : ports) state_->stop_listener(port);
  app_->exit(0);
  loop_.join();
}

fw::Json UdpTestHost::call(const std::string& command, const fw::Json& args) {
  const std::uint64_t id = next_id_++;
  fw::Json message = {{"id", id}, {"cmd", command}, {"args", args}};
  fw::App* app = app_.get();
  // The message is handled on the loop thread, with its text captured by value. Calling this
  // function on the loop thread itself would block the loop that has to produce the reply, until
  // the time-out.
  app->loop().post([app, text = message.dump()] { app->handle_page_message(app->window("main"), nullptr, text); });
  fw::Json reply;
  recorder_->wait_for(
      "main",
      [&](const std::vector<Delivered>& items) {
        // Each check scans from the start of the list. Ids count up from 1 and are not reused, so
        // an older reply cannot match: the third call looks for id 3 only.
        for (const auto& d : items)
          if (d.item.contains("id") && d.item["id"] == id) {
            reply = d.item;
            return true;
          }
        return false;
      },
      std::chrono::seconds(10));
  return reply;
}

std::vector<Delivered> UdpTestHost::received(const std::string& label) { return recorder_->snapshot(label); }

std::vector<fw::Json> UdpTestHost::payloads(const std::string& label, const std::string& event) {
  std::vector<fw::Json> out;
  // Replies carry no "event" key, so they are passed over here.
  for (const auto& d : recorder_->snapshot(label))
    if (d.item.contains("event") && d.item["event"] == event) out.push_back(d.item["payload"]);
  return out;
}

bool UdpTestHost::wait_for(const std::string& label,
                           const std::function<bool(const std::vector<Delivered>&)>& done,
                           std::chrono::milliseconds timeout) {
  return recorder_->wait_for(label, done, timeout);
}

void UdpTestHost::on_delivery(std::function<void(const std::string& label, const fw::Json& item)> observer) {
  recorder_->set_observer(std::move(observer));
}

void send_raw_datagram(std::uint16_t port, const std::string& bytes) {
  fw::UniqueFd socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // An invalid socket ends the test before sendto is tried; a send that takes fewer bytes than
  // given counts as a failure too.
  if (!socket || ::sendto(socket.get(), bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) !=
                     static_cast<ssize_t>(bytes.size()))
    throw std::runtime_error("Sending a test datagram failed");
}

std::uint16_t free_udp_port() {
  fw::UniqueFd socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port is left at zero, so bind picks a free one and getsockname writes it into the same
  // structure. The socket closes on return, which frees the port for the caller to bind.
  if (::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("Finding a free UDP port failed");
  return ntohs(address.sin_port);
}

}  // namespace test
