#include "video/commands/video_window.hpp"

#include <chrono>
#include <future>

#include "framework/core/app.hpp"

namespace velmora {

fw::WindowConfig video_window_config(const fw::App& app) {
  for (const auto& runtime : app.context().app_config.runtime_windows)
    if (runtime.label == "video") return runtime;
  throw fw::Error("Failed to open the video window: the configuration has no video window");
}

void open_video_window(fw::App& app) {
  if (app.backend().name() == "serve") {
    auto config = video_window_config(app);
    if (!app.emit_to("main", kOpenWindowRequestEvent, fw::Json{{"label", config.label}, {"url", config.url}}))
      throw fw::Error("Failed to open the video window: the main window is not open");
    return;
  }
  auto done = std::make_shared<std::promise<void>>();
  auto result = done->get_future();
  app.loop().post([&app, done] {
    try {
      // The check and the creation both run on the loop thread, so two calls never race.
      if (auto existing = app.window("video")) {
        if (auto* controls = existing->controls()) controls->focus();
      } else {
        app.create_window(video_window_config(app));
      }
      done->set_value();
    } catch (...) {
      done->set_exception(std::current_exception());
    }
  });
  // Bounded: a loop that has stopped (the program is exiting) never runs the post.
  if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
    throw fw::Error("Failed to open the video window: the event loop did not answer");
  try {
    result.get();
  } catch (const std::exception& e) {
    throw fw::Error(std::string("Failed to open the video window: ") + e.what());
  }
}

}  // namespace velmora
