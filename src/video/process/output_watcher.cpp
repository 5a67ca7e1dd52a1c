/*
 * Turns the encoder's output chunks into published frames and a one-shot start time. Standard
 * output is cut into JPEG frames for the server; standard error is searched for "frame=" until the
 * signal is used up.
 */
#include "video/process/output_watcher.hpp"

#include <chrono>

#include "framework/core/process/child_process.hpp"
#include "framework/core/util/utf8.hpp"
#include "video/mjpeg_server/mjpeg_server.hpp"

namespace velmora {

double wall_clock_ms() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  if (since.count() < 0) return 0;
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
  auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds);
  return (static_cast<double>(seconds.count()) + static_cast<double>(nanos.count()) / 1e9) * 1000.0;
}

void OutputWatcher::on_stdout(std::string_view chunk) {
  for (auto& frame : extract_jpeg_frames(carry_, chunk)) {
    if (server_) server_->publish(std::move(frame));
  }
}

void OutputWatcher::on_stderr(std::string_view chunk) {
  if (!signal_) return;  // previews, and recordings once started, ignore the encoder's talk
  // Text accumulates across chunks, so "fra" followed by "me=" is still found.
  tail_ += fw::utf8_lossy(chunk);
  if (tail_.size() >= kTailLimit) {
    std::size_t cut = tail_.size() - kKeptTail;
    // Never start the tail inside a multi-byte character.
    while (cut < tail_.size() && (static_cast<unsigned char>(tail_[cut]) & 0xC0) == 0x80) ++cut;
    tail_.erase(0, cut);
  }
  if (tail_.find("frame=") != std::string::npos) {
    // Emptying signal_ here makes the send happen once: later chunks return early and on_end() has
    // nothing left to close.
    std::exchange(signal_, nullptr)->send(wall_clock_ms());
    tail_.clear();
    tail_.shrink_to_fit();
  }
}

void OutputWatcher::on_end() {
  // The signal is still set here only if "frame=" was not found before the encoder ended.
  if (signal_) std::exchange(signal_, nullptr)->close();
  carry_.bytes.clear();
}

}  // namespace velmora
