/*
 * Streams messages from native code to one page callback through the shared Window. Each send
 * wraps its message with the channel id and the next index; close sends a last item marked end
 * under the same counter, and the destructor closes too. mutex_ guards the counter and the closed
 * flag, so nothing follows the end item.
 */
#include "framework/core/bridge/channel.hpp"

#include <charconv>

#include "framework/core/window.hpp"

namespace fw {

namespace {
constexpr std::string_view kPrefix = "__CHANNEL__:";
}

Channel::Channel(std::shared_ptr<Window> window, std::uint64_t id) : window_(std::move(window)), id_(id) {}

Channel::~Channel() { close(); }

std::optional<std::uint64_t> Channel::parse_id(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  const auto& text = value.get_ref<const std::string&>();
  // The <= also refuses the bare prefix, which carries no digits.
  if (text.size() <= kPrefix.size() || text.compare(0, kPrefix.size(), kPrefix) != 0) return std::nullopt;
  std::uint64_t id = 0;
  const char* first = text.data() + kPrefix.size();
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(first, last, id);
  // Digits must run to the end, so "__CHANNEL__:7x" is refused.
  if (ec != std::errc() || end != last) return std::nullopt;
  return id;
}

void Channel::send(const Json& message) {
  // The index and the window's sequence number are taken under one lock so indices follow seq.
  std::scoped_lock lock(mutex_);
  if (closed_) return;
  Json item;
  item["channel"] = id_;
  item["index"] = next_index_++;
  item["message"] = message;
  window_->send(item);
}

void Channel::close() {
  std::scoped_lock lock(mutex_);
  if (closed_) return;
  closed_ = true;
  Json item;
  item["channel"] = id_;
  // The end item takes an index as well: after messages 0 and 1 it carries 2.
  item["index"] = next_index_++;
  item["end"] = true;
  window_->send(item);
}

}  // namespace fw
