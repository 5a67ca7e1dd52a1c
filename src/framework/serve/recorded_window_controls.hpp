#pragma once
#include <functional>
#include <optional>
#include <string>

#include "framework/core/window.hpp"

namespace fw {

/// The screen a recorded window fills when maximised.
inline constexpr int kRecordedScreenWidth = 1920;
inline constexpr int kRecordedScreenHeight = 1080;

/// What the page asked of its window; a browser tab has no native window to act on.
struct RecordedWindowState {
  bool maximized = false;
  bool minimized = false;
  int drag_starts = 0;
  std::string title;
  std::optional<WindowTheme> theme;  // none: the system's
  int width = 0, height = 0;         // the configured size, or the screen's while maximised
};

/// Window controls of the loopback server: they record instead of acting, so the title bar can be
/// tested. Closing is the one real effect, handed to `close_window`; a change of maximised state
/// is announced to `resized` with the new size, as a desktop window's would be.
class RecordedWindowControls : public WindowControls {
 public:
  RecordedWindowControls(const WindowConfig& config, std::function<void()> close_window,
                         std::function<void(int width, int height)> resized);

  void close() override;
  void minimize() override;
  void toggle_maximize() override;
  bool is_maximized() const override { return state_.maximized; }
  bool is_minimized() const override { return state_.minimized; }
  void start_dragging() override;
  void set_title(const std::string& title) override;
  void set_theme(std::optional<WindowTheme> theme) override { state_.theme = theme; }
  WindowTheme theme() const override { return state_.theme.value_or(WindowTheme::Light); }

  const RecordedWindowState& state() const { return state_; }

 private:
  RecordedWindowState state_;
  int restored_width_, restored_height_;
  std::function<void()> close_window_;
  std::function<void(int, int)> resized_;
};

}  // namespace fw
