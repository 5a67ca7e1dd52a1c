#pragma once
#include <chrono>
#include <functional>

typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;

namespace fw {

/// The GLib main loop of the default context: windows, quick commands and flushing run on it.
class EventLoop {
 public:
  EventLoop();
  ~EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  /// Runs `task` on the loop thread soon; safe from any thread, never waits for the loop.
  void post(std::function<void()> task);
  /// The same for the loop of `context`, for a thread that may outlive this object.
  static void post_on(GMainContext* context, std::function<void()> task);
  /// Runs `task` on the loop thread once `delay` has passed; safe from any thread.
  void post_after(std::chrono::milliseconds delay, std::function<void()> task);
  /// Blocks the calling thread (which becomes the loop thread) until quit().
  void run();
  void quit();
  bool is_loop_thread() const;
  GMainContext* context() const { return context_; }

 private:
  GMainContext* context_;
  GMainLoop* loop_;
};

}  // namespace fw
