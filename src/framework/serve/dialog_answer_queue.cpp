/*
 * Pairs dialogs with answers, first in, first out, whichever side comes first. show takes a
 * waiting answer or leaves the dialog open; push serves the oldest open dialog or stores the
 * answer, so open_ and answers_ are never both filled.
 */
#include "dialog_answer_queue.hpp"

namespace fw {

void DialogAnswerQueue::show(std::string window_label, Json request, std::function<void(Json)> done) {
  request["window"] = window_label;
  shown_.push_back(std::move(request));
  if (!answers_.empty() && open_.empty()) {
    Json answer = std::move(answers_.front());
    answers_.pop_front();
    done(std::move(answer));
    return;
  }
  open_.push_back({std::move(window_label), std::move(done)});
}

void DialogAnswerQueue::push(Json answer) {
  if (open_.empty()) {
    answers_.push_back(std::move(answer));
    return;
  }
  // Taken off the queue first: the answer may show the next dialog at once.
  Open oldest = std::move(open_.front());
  open_.pop_front();
  oldest.done(std::move(answer));
}

void DialogAnswerQueue::cancel(std::string_view window_label) {
  // Matches are moved out before a callback runs, since a callback that shows another dialog would
  // change open_ during the loop.
  std::deque<Open> cancelled;
  for (auto it = open_.begin(); it != open_.end();) {
    if (it->window_label == window_label) {
      cancelled.push_back(std::move(*it));
      it = open_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& dialog : cancelled) dialog.done(nullptr);
}

void DialogAnswerQueue::cancel_all() {
  std::deque<Open> cancelled;
  cancelled.swap(open_);
  for (auto& dialog : cancelled) dialog.done(nullptr);
}

}  // namespace fw
