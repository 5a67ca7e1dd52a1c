#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace fw {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

/// How a window is built. Defaults are the framework's; the application overrides what differs.
struct WindowConfig {
  std::string label = "main";
  std::string title = "Window";
  std::string url = "index.html";  // application-relative page
  int width = 800;
  int height = 600;
  std::optional<int> min_width, min_height, max_width, max_height;
  bool create = true;  // created when the loop is ready
  bool decorations = true;
  bool drag_drop_enabled = true;  // native file drop; off means the page sees HTML drag events
  bool title_follows_page = false;  // the window title tracks the page's document title
  bool resizable = true, maximizable = true, minimizable = true, closable = true;
  bool visible = true, focus = true, center = false, fullscreen = false, maximized = false;
  std::optional<Rgba> background_color;
};

}  // namespace fw
