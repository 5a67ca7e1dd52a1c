/*
 * Turns replies and events into numbered JSON texts, queues them and hands them to the page in
 * batches on the loop thread. A sender takes a ticket with a sequence number and the page's
 * generation, builds its text outside the lock and enqueues it, which posts a flush unless one is
 * pending. Connecting, disconnecting, shutting and stalling raise the generation, so tickets and
 * flushes of an earlier page come to nothing. The costs that `flush` adds and `acknowledge` takes
 * away decide when a page counts as stalled.
 */
#include "framework/core/window.hpp"

#include "framework/core/bridge/byte_array_codec.hpp"
#include <cstdio>
#include <exception>

#include "framework/core/event_loop.hpp"
#include "framework/core/bridge/json_text.hpp"

namespace fw {

Window::Window(WindowConfig config, EventLoop& loop) : config_(std::move(config)), loop_(loop) {}

std::optional<Window::Ticket> Window::take_ticket() {
  std::scoped_lock lock(mutex_);
  std::uint64_t seq = next_seq_++;
  if (!transport_) return std::nullopt;
  // Number and generation are read under one lock, so they belong to the same page; `enqueue`
  // compares the generation again once the text is built.
  return Ticket{seq, generation_};
}

namespace {

// A reply that cannot be written still settles its call; an event that cannot is dropped. Either
// way no sequence number is used up, which would hold every later item of the window.
std::optional<std::string> serialise(const Json& item) {
  try {
    return json_text(item);
  } catch (const std::exception& e) {
    auto id = item.is_object() ? item.find("id") : item.end();
    if (id == item.end() || !id->is_number_unsigned()) {
      std::fprintf(stderr, "Sending an event to the page failed: %s\n", e.what());
      return std::nullopt;
    }
    try {
      return "{\"id\":" + std::to_string(id->get<std::uint64_t>()) + ",\"ok\":false,\"error\":" +
             json_text(std::string("The reply could not be written: ") + e.what()) + "}";
    } catch (...) {
      return std::nullopt;
    }
  }
}

}  // namespace

void Window::send(const Json& item) {
  auto body = serialise(item);
  if (!body) return;
  auto ticket = take_ticket();
  if (!ticket) return;
  std::string text = "{\"seq\":" + std::to_string(ticket->seq);
  // The body's own opening brace is skipped below: {"event":"x"} with number 4 becomes
  // {"seq":4,"event":"x"}. An empty object is two characters long and needs no comma.
  if (body->size() > 2) text += ',';
  text.append(*body, 1, std::string::npos);
  enqueue(ticket->generation, std::move(text));
}

void Window::send_raw_reply(std::uint64_t id, std::string value_json, std::string_view field) {
  auto ticket = take_ticket();
  if (!ticket) return;
  std::string text = "{\"seq\":" + std::to_string(ticket->seq) + ",\"id\":" + std::to_string(id) + ",\"ok\":true,\"";
  text += field;
  text += "\":";
  text += value_json;
  text += '}';
  enqueue(ticket->generation, std::move(text));
}

void Window::send_bytes_reply(std::uint64_t id, std::vector<std::uint8_t> bytes, bool as_text) {
  auto ticket = take_ticket();
  if (!ticket) return;
  std::string value;
  if (!as_text && bytes.size() < kByteReplyMin) {
    value = encode_byte_array(bytes);
  } else {
    // Read now, because the bytes are moved into the store before the length is written out.
    const std::size_t length = bytes.size();
    std::string fetch_id;
    bool full = false;
    {
      // Kept only for the page the ticket was for: a reload in between would never fetch it.
      std::scoped_lock lock(mutex_);
      if (ticket->generation != generation_ || !transport_) return;
      full = !byte_replies_.fits(length);
      if (!full) fetch_id = byte_replies_.keep(std::move(bytes));
    }
    // The ticket's number is already taken, so the refusal goes out under it; silence would leave
    // a gap in the page's sequence.
    if (full) {
      // A page that never reads its replies must not hold the host's memory.
      enqueue(ticket->generation, "{\"seq\":" + std::to_string(ticket->seq) + ",\"id\":" + std::to_string(id) +
                                      ",\"ok\":false,\"error\":" + Json(std::string(kByteRepliesFull)).dump() + "}");
      return;
    }
    value = "{\"fetch\":\"" + fetch_id + "\",\"length\":" + std::to_string(length) + (as_text ? ",\"text\":true}" : "}");
    // The timer holds a weak pointer, so a waiting expiry does not keep a closed window alive.
    loop_.post_after(std::chrono::duration_cast<std::chrono::milliseconds>(kByteReplyLifetime),
                     [weak = weak_from_this()] {
                       if (auto self = weak.lock()) self->byte_replies_.expire();
                     });
  }
  std::string text = "{\"seq\":" + std::to_string(ticket->seq) + ",\"id\":" + std::to_string(id) + ",\"ok\":true,\"bytes\":";
  text += value;
  text += '}';
  enqueue(ticket->generation, std::move(text));
}

void Window::expire_frame_uploads_later() {
  loop_.post_after(std::chrono::duration_cast<std::chrono::milliseconds>(kFramePieceWait),
                   [weak = weak_from_this()] {
                     if (auto self = weak.lock()) self->frame_uploads_.expire();
                   });
}

void Window::enqueue(std::uint64_t generation, std::string text) {
  std::scoped_lock lock(mutex_);
  if (generation != generation_ || !transport_) return;
  queue_.push_back(std::move(text));
  // A pending flush takes whatever is queued when it runs, so later items simply join it.
  if (flush_scheduled_) return;
  flush_scheduled_ = true;
  loop_.post([self = shared_from_this(), generation] {
    {
      std::scoped_lock lock(self->mutex_);
      // A flush posted for an earlier page leaves the queue and the flag alone: the new page's
      // first item has posted its own.
      if (generation != self->generation_) return;
    }
    self->flush();
  });
}

void Window::flush() {
  std::vector<std::string> items;
  Transport* transport;
  {
    std::scoped_lock lock(mutex_);
    flush_scheduled_ = false;
    // Swapping under the lock keeps senders on other threads from waiting while the batch is
    // joined.
    items.swap(queue_);
    transport = transport_;
  }
  if (!transport || items.empty()) return;
  std::string batch;
  std::size_t size = items.size() + 1;  // the brackets and the commas between items
  for (const auto& item : items) size += item.size();
  // Items of 10 and 20 bytes make a batch of 33 with two brackets and a comma, and cost 289 with
  // the 256 of `kBatchCost`.
  const std::size_t cost = size + kBatchCost;
  // With nothing unread, a batch passes whatever its size, so one huge reply alone does not count
  // as a stall.
  if (!unread_.empty() && unread_bytes_ + cost > unread_limit_) {
    std::fprintf(stderr, "The page of window %s stopped reading: %zu bytes sent to it are untaken; it is let go\n",
                 label().c_str(), unread_bytes_);
    {
      std::scoped_lock lock(mutex_);
      if (transport_ == transport) {
        transport_ = nullptr;
        forget_page();
      }
    }
    // Called with `mutex_` free, since the lock is not recursive and the transport may call back
    // into the window.
    transport->stalled();
    return;
  }
  batch.reserve(size);
  batch += '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) batch += ',';
    batch += items[i];
  }
  batch += ']';
  unread_.push_back(cost);
  unread_bytes_ += cost;
  transport->deliver(batch);
}

void Window::acknowledge(Transport* transport, std::uint64_t batches) {
  {
    std::scoped_lock lock(mutex_);
    if (transport_ != transport) return;
  }
  // Counted from the page's first batch: what is still unread is the newest ones.
  while (delivered_acknowledged_ < batches && !unread_.empty()) {
    unread_bytes_ -= unread_.front();
    unread_.pop_front();
    ++delivered_acknowledged_;
  }
}

void Window::forget_page() {
  // The new generation also makes the old page's listeners stale, as `page_listens` compares it.
  ++generation_;
  queue_.clear();
  flush_scheduled_ = false;
  byte_replies_.clear();
  frame_uploads_.clear();
  unread_.clear();
  unread_bytes_ = 0;
  delivered_acknowledged_ = 0;
}

void Window::connect(Transport* transport) {
  std::scoped_lock lock(mutex_);
  if (shut_) return;
  transport_ = transport;
  next_seq_ = 0;
  forget_page();
}

void Window::disconnect(Transport* transport) {
  std::scoped_lock lock(mutex_);
  // A late goodbye from an earlier transport must not cut off the page that has connected since.
  if (transport_ != transport) return;
  transport_ = nullptr;
  forget_page();
}

void Window::shut() {
  std::scoped_lock lock(mutex_);
  shut_ = true;
  transport_ = nullptr;
  forget_page();
}

bool Window::connected() const {
  std::scoped_lock lock(mutex_);
  return transport_ != nullptr;
}

std::uint64_t Window::next_seq() const {
  std::scoped_lock lock(mutex_);
  return next_seq_;
}

}  // namespace fw
