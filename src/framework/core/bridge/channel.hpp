#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "framework/core/util/json.hpp"

namespace fw {

class Window;

/// A page callback reached by a stream of messages while a command runs. The page passes it as the
/// text "__CHANNEL__:<id>"; messages carry an index so the page can restore their order.
class Channel {
 public:
  Channel(std::shared_ptr<Window> window, std::uint64_t id);
  ~Channel();  // ends the channel if close() was not called

  /// The channel id carried by `value`, or nothing when it is not a channel's JSON form.
  static std::optional<std::uint64_t> parse_id(const Json& value);

  /// Any thread.
  void send(const Json& message);
  /// Tells the page no message follows; later sends are ignored.
  void close();
  std::uint64_t id() const { return id_; }

 private:
  std::shared_ptr<Window> window_;
  std::uint64_t id_;
  std::mutex mutex_;
  std::uint64_t next_index_ = 0;
  bool closed_ = false;
};

}  // namespace fw
