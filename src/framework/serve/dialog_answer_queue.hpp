#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/util/json.hpp"

namespace fw {

/// The dialogs of the loopback server under test control: a test queues the answers a user would
/// give (null for a cancel) and each dialog takes the next one, in the order the dialogs were
/// shown. A dialog shown before its answer is queued stays open until one arrives. Loop thread.
class DialogAnswerQueue {
 public:
  /// `request` is what the page asked, kept for the test to read back.
  void show(std::string window_label, Json request, std::function<void(Json)> done);
  void push(Json answer);
  /// The dialogs still open over `window_label` answer null: their window closed.
  void cancel(std::string_view window_label);
  void cancel_all();

  /// Every request shown so far, oldest first, each with its "window".
  const std::vector<Json>& shown() const { return shown_; }
  std::size_t open_count() const { return open_.size(); }
  std::size_t queued_count() const { return answers_.size(); }

 private:
  struct Open {
    std::string window_label;
    std::function<void(Json)> done;
  };
  std::vector<Json> shown_;
  std::deque<Open> open_;
  std::deque<Json> answers_;
};

}  // namespace fw
