#pragma once
#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/core/bridge/byte_reply_store.hpp"
#include "framework/core/bridge/frame_uploads.hpp"
#include "framework/core/util/json.hpp"
#include "framework/core/window_config.hpp"

namespace fw {

class EventLoop;

/// Carries host-to-page items to one page; used on the loop thread only.
class Transport {
 public:
  virtual ~Transport() = default;
  /// `batch` is a JSON array text of items, in sequence order.
  virtual void deliver(const std::string& batch) = 0;
  /// The page has left too much unread (Window::kMostUnreadBytes): nothing more is delivered to it,
  /// and it is told so, so its calls fail instead of waiting for ever.
  virtual void stalled() {}
};

/// The event a window's page gets when the user or the page asks to close it while the page
/// listens for it through the host; the window then stays open.
inline constexpr std::string_view kCloseRequestedEvent = "close-requested";
/// The event a window's page gets after the window changed size or maximised state:
/// {width, height} in logical pixels.
inline constexpr std::string_view kResizedEvent = "resized";

enum class WindowTheme { Light, Dark };

/// Native controls of a window that only its backend can perform (loop thread only).
class WindowControls {
 public:
  virtual ~WindowControls() = default;
  virtual void close() = 0;
  virtual void minimize() = 0;
  virtual void toggle_maximize() = 0;
  virtual bool is_maximized() const = 0;
  virtual void start_dragging() = 0;
  virtual void set_title(const std::string& title) = 0;
  virtual bool is_minimized() const { return false; }
  /// Brings the window to the front and gives it the keyboard.
  virtual void focus() {}
  /// Nothing: follow the system's theme again.
  virtual void set_theme(std::optional<WindowTheme> theme) {}
  /// The theme the window's native parts show: the one set, else the system's.
  virtual WindowTheme theme() const { return WindowTheme::Light; }
};

/// One window of the application, known by its label. Owns the outgoing queue: every reply, event
/// and channel message gets the window's next sequence number when it is sent, on whatever thread,
/// so the page can deliver them in the order the host produced them.
class Window : public std::enable_shared_from_this<Window> {
 public:
  /// What a page may leave unacknowledged (the batches' texts, and kBatchCost for each) before it
  /// counts as stalled: well above the largest reply a page asks for.
  static constexpr std::size_t kMostUnreadBytes = std::size_t{256} << 20;
  /// What one batch costs on its way beside its text (the transport's own records).
  static constexpr std::size_t kBatchCost = 256;

  Window(WindowConfig config, EventLoop& loop);

  const std::string& label() const { return config_.label; }
  const WindowConfig& config() const { return config_; }

  /// Stamps `item` with the next `seq` and schedules delivery. Any thread; never waits for the loop.
  /// Items sent while no page is connected are dropped: nobody could be waiting for them. The text
  /// is made before the number is taken, bytes that are not UTF-8 becoming U+FFFD; a reply that
  /// cannot be written at all goes out as the error of its call.
  void send(const Json& item);
  /// A reply whose value is JSON text made elsewhere (large byte arrays skip the JSON tree), under
  /// `field`: "value", or "table" for rows the page rebuilds (see Invocation::resolve_table),
  /// "tables" for several of them (Invocation::resolve_tables).
  void send_raw_reply(std::uint64_t id, std::string value_json, std::string_view field = "value");

  /// A reply of bytes under "bytes": a short array inline as its numbers; from kByteReplyMin on (or
  /// text the page decodes) kept for the page to fetch once from its own origin at kByteReplyPath,
  /// announced as {"fetch": id, "length": n} (with "text": true for text). A kept reply is gone once
  /// fetched, when the page reloads or goes away, and after kByteReplyLifetime.
  void send_bytes_reply(std::uint64_t id, std::vector<std::uint8_t> bytes, bool as_text = false);
  /// The kept reply `id` of this window's page, forgotten as it is handed out. Any thread.
  std::optional<std::vector<std::uint8_t>> take_byte_reply(std::string_view id) { return byte_replies_.take(id); }
  /// Replies kept and not fetched yet; for tests and diagnostics.
  std::size_t kept_byte_replies() const { return byte_replies_.size(); }

  /// The calls this window's page is posting in pieces; let go when the page reloads or goes away.
  FrameUploads& frame_uploads() { return frame_uploads_; }
  /// Lets go, once kFramePieceWait has passed, of the calls whose page sent no piece since.
  void expire_frame_uploads_later();

  /// Loop thread. A page (re)started its bridge: sequence numbers restart at 0 and whatever was
  /// still queued for the previous page is dropped.
  void connect(Transport* transport);
  /// Loop thread. The page went away (closed, navigated, connection lost).
  void disconnect(Transport* transport);
  /// Loop thread. The page of `transport` has taken the first `batches` batches delivered to it.
  /// A page that leaves more than the unread limit untaken is let go (Transport::stalled).
  void acknowledge(Transport* transport, std::uint64_t batches);
  /// Tests only: a smaller unread limit.
  void set_unread_limit(std::size_t bytes) { unread_limit_ = bytes; }
  bool connected() const;
  /// Loop thread. The window closed for good: its page is let go and no page connects again.
  void shut();

  void set_controls(WindowControls* controls) { controls_ = controls; }
  WindowControls* controls() const { return controls_; }

  /// Items sent since creation (including dropped ones); for tests and diagnostics.
  std::uint64_t next_seq() const;

  /// Loop thread. Page-side listeners are invisible to the host; a page that needs the host to
  /// know (close requests) also registers `{event, handler}` through "plugin:event|listen" and
  /// removes it with `{event, eventId}` through "unlisten". Other arguments are ignored. What a
  /// page registered is forgotten when it goes away or reloads.
  void track_page_listener(std::string event, std::uint64_t id, bool listening) {
    std::scoped_lock lock(mutex_);
    forget_stale_listeners();
    std::pair<std::string, std::uint64_t> entry{std::move(event), id};
    auto found = std::find(page_listeners_.begin(), page_listeners_.end(), entry);
    if (listening && found == page_listeners_.end()) page_listeners_.push_back(std::move(entry));
    else if (!listening && found != page_listeners_.end()) page_listeners_.erase(found);
  }

  /// Whether the current page registered a listener for `event` through the host.
  bool page_listens(std::string_view event) const {
    std::scoped_lock lock(mutex_);
    if (!transport_ || listeners_generation_ != generation_) return false;
    return std::any_of(page_listeners_.begin(), page_listeners_.end(),
                       [&](const auto& entry) { return entry.first == event; });
  }

  /// Loop thread. The user or the page asked to close the window. While the page listens for
  /// close requests it gets one and decides itself (true: the window stays); otherwise false and
  /// the caller closes the window.
  bool hand_close_to_page() {
    if (!page_listens(kCloseRequestedEvent)) return false;
    Json item;
    item["event"] = kCloseRequestedEvent;
    item["payload"] = Json::object();
    send(item);
    return true;
  }

 private:
  // Caller holds mutex_. A registration belongs to the page connected when it was made.
  void forget_stale_listeners() {
    if (listeners_generation_ == generation_) return;
    page_listeners_.clear();
    listeners_generation_ = generation_;
  }

  struct Ticket {
    std::uint64_t seq;
    std::uint64_t generation;
  };
  /// The next sequence number, or nothing while no page is connected (the number is used up).
  std::optional<Ticket> take_ticket();
  void enqueue(std::uint64_t generation, std::string text);
  void flush();
  // Caller holds mutex_. Forgets the page: nothing queued or kept for it stays.
  void forget_page();

  WindowConfig config_;
  EventLoop& loop_;
  mutable std::mutex mutex_;
  Transport* transport_ = nullptr;
  std::uint64_t next_seq_ = 0;
  std::uint64_t generation_ = 0;
  std::vector<std::string> queue_;
  bool flush_scheduled_ = false;
  bool shut_ = false;
  WindowControls* controls_ = nullptr;  // owned by the backend, loop thread only
  std::vector<std::pair<std::string, std::uint64_t>> page_listeners_;  // event, handler id
  std::uint64_t listeners_generation_ = 0;
  ByteReplyStore byte_replies_;  // taken under mutex_ when kept or cleared, alone when fetched
  FrameUploads frame_uploads_;
  // Loop thread only: the costs of the batches delivered and not yet acknowledged, oldest first.
  std::deque<std::size_t> unread_;
  std::size_t unread_bytes_ = 0;
  std::size_t unread_limit_ = kMostUnreadBytes;
  std::uint64_t delivered_acknowledged_ = 0;  // batches the page has said it took
};

}  // namespace fw
