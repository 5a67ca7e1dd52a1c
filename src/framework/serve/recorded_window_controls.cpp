/*
 * Keeps a window's title, size and flags in memory and changes them as the controls are called;
 * only close and toggle_maximize call out to the owner's callbacks.
 */
#include "recorded_window_controls.hpp"

namespace fw {

RecordedWindowControls::RecordedWindowControls(const WindowConfig& config, std::function<void()> close_window,
                                               std::function<void(int, int)> resized)
    : restored_width_(config.width),
      restored_height_(config.height),
      close_window_(std::move(close_window)),
      resized_(std::move(resized)) {
  state_.title = config.title;
  state_.width = config.width;
  state_.height = config.height;
}

void RecordedWindowControls::close() { close_window_(); }

void RecordedWindowControls::minimize() { state_.minimized = true; }

void RecordedWindowControls::toggle_maximize() {
  state_.maximized = !state_.maximized;
  // The configured size is kept apart because state_ holds the screen's while maximised: 800 by
  // 600 becomes 1920 by 1080, then 800 by 600 again.
  state_.width = state_.maximized ? kRecordedScreenWidth : restored_width_;
  state_.height = state_.maximized ? kRecordedScreenHeight : restored_height_;
  // Called last, so a callback that reads state() finds the new size.
  if (resized_) resized_(state_.width, state_.height);
}

void RecordedWindowControls::start_dragging() { ++state_.drag_starts; }

void RecordedWindowControls::set_title(const std::string& title) { state_.title = title; }

}  // namespace fw
