/*
 * Runs one https GET for the updater, bounding both its silence and its size. A watcher thread
 * requests a stop when no data has arrived for the stall limit, and outside cancellation goes
 * through the same stop source. The handlers report each arrival to the watcher, enforce the size
 * cap and pass data on. Transport failures become errors starting with the caller's step, while an
 * HTTP error status is simply returned.
 */
#include "updates/update_transfer.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

#include "framework/core/util/error.hpp"
#include "framework/core/net/https_client.hpp"

namespace velmora {

namespace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// libcurl's wording does not always hold the words the page looks for, so they are added.
std::string network_text(const fw::HttpsError& error, bool stalled) {
  const std::string detail = lower(error.text);
  // A stall ends the request through a stop, so the flag is tested before the error's kind to
  // report it as a time-out.
  if (stalled || error.kind == fw::HttpsFailure::TimedOut)
    return "error sending request: operation timed out (" + error.text + ")";
  if (error.kind == fw::HttpsFailure::Unreachable) {
    if (detail.find("resolve") != std::string::npos) return "error sending request: dns error (" + error.text + ")";
    return "error sending request: could not connect to the update server (" + error.text + ")";
  }
  return "error sending request: " + error.text;
}

// Ends the transfer once no byte has arrived for the stall time-out: libcurl's own low-speed
// limit is not reachable through the shared client.
class StallWatch {
 public:
  explicit StallWatch(std::chrono::milliseconds limit)
      : limit_(limit), last_(std::chrono::steady_clock::now()), thread_([this](std::stop_token stop) { run(stop); }) {}
  // Only wakes the thread; the join happens when `thread_`, declared last and so destroyed first,
  // goes away while the mutex and condition still exist.
  ~StallWatch() {
    thread_.request_stop();
    wake_.notify_all();
  }
  // Does not wake the watcher, which notices at its old deadline. With a 30 s limit and a touch at
  // 20 s, it wakes at 30 s and waits on until 50 s.
  void touch() {
    std::scoped_lock lock(mutex_);
    last_ = std::chrono::steady_clock::now();
  }
  std::stop_token token() const { return source_.get_token(); }
  // Leaves `fired_` false, which is how a cancelled transfer is told from a stalled one.
  void cancel() { source_.request_stop(); }
  bool fired() const { return fired_; }

 private:
  void run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
      const auto deadline = last_ + limit_;
      if (std::chrono::steady_clock::now() >= deadline) {
        // Set before the stop request, so code that sees the stop already finds the flag true.
        fired_ = true;
        source_.request_stop();
        return;
      }
      // The predicate is always false, so only the deadline or a stop ends this wait; the lock is
      // released meanwhile, letting touch() in.
      wake_.wait_until(lock, stop, deadline, [] { return false; });
    }
  }

  std::chrono::milliseconds limit_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::chrono::steady_clock::time_point last_;
  std::stop_source source_;
  std::atomic<bool> fired_{false};
  std::jthread thread_;  // last: starts once the rest is built
};

}  // namespace

long update_get(const std::string& url, const std::string& accept, const UpdateSettings& settings,
                const std::string& step,
                const std::function<void(long, std::optional<std::uint64_t>)>& on_headers,
                const std::function<void(std::string_view)>& on_body) {
  if (url.rfind("https://", 0) != 0) throw fw::Error(step + ": the address is not https: " + url);
  StallWatch watch(settings.stall_timeout);
  // Declared after `watch` and so destroyed before it, which keeps the callback from reaching a
  // dead object. If the stop was already requested, it runs right here.
  std::stop_callback cancel(settings.stop, [&watch] { watch.cancel(); });
  fw::HttpsRequest request{url, std::chrono::milliseconds(0), settings.connect_timeout, watch.token(),
                           {"Accept: " + accept}};
  long status = 0;
  std::uint64_t received = 0;
  constexpr std::uint64_t kMiB = 1024 * 1024;
  const std::uint64_t cap = settings.max_package_bytes;
  // A cap of 512 * 1024 * 1024 reads "512 MiB"; one of 1500000 is no whole number of MiB and reads
  // "1500000 bytes".
  const std::string too_large = step + ": the package is larger than " +
                                (cap % kMiB == 0 ? std::to_string(cap / kMiB) + " MiB" : std::to_string(cap) + " bytes");
  fw::HttpsHandlers handlers;
  handlers.on_headers = [&](long code, std::int64_t length) {
    watch.touch();
    status = code;
    std::optional<std::uint64_t> total;
    // A negative length means the size is unknown, and the cap then rests on the count in on_body.
    if (length >= 0) total = static_cast<std::uint64_t>(length);
    if (code / 100 == 2 && total && *total > settings.max_package_bytes) throw fw::Error(too_large);
    if (on_headers) on_headers(code, total);
    return true;
  };
  handlers.on_body = [&](std::string_view chunk) {
    watch.touch();
    if (status / 100 != 2) return true;  // an error page's body is not wanted
    // Counted before the chunk is passed on, so the caller never receives more than the cap,
    // whatever length was announced.
    received += chunk.size();
    if (received > settings.max_package_bytes) throw fw::Error(too_large);
    if (on_body) on_body(chunk);
    return true;
  };
  std::optional<fw::HttpsError> error;
  try {
    error = fw::https_get(request, handlers);
  } catch (const fw::HttpsSetupError& e) {
    throw fw::Error(step + ": " + e.what());
  }
  if (error) throw fw::Error(step + ": " + network_text(*error, watch.fired()));
  return status;
}

}  // namespace velmora
