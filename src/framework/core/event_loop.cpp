/*
 * Hands tasks to a GLib main context from whatever thread calls. Each task moves to the heap and
 * belongs to a one-shot event source: the loop runs it and removes the source, whose destroy
 * callback deletes it. The context reference taken at construction serves both the loop and the
 * posting methods.
 */
#include "framework/core/event_loop.hpp"

#include <glib.h>

#include "framework/core/util/callback_guard.hpp"

namespace fw {

EventLoop::EventLoop()
    : context_(g_main_context_ref(g_main_context_default())), loop_(g_main_loop_new(context_, FALSE)) {}

EventLoop::~EventLoop() {
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
}

void EventLoop::post(std::function<void()> task) { post_on(context_, std::move(task)); }

void EventLoop::post_on(GMainContext* context, std::function<void()> task) {
  // An idle source rather than g_main_context_invoke: invoke would run at once when called on the
  // loop thread, and callers rely on "later, in posting order".
  auto* heap = new std::function<void()>(std::move(task));
  GSource* source = g_idle_source_new();
  // Idle sources start at the lower G_PRIORITY_DEFAULT_IDLE, where a task would wait behind any
  // busy default-priority source.
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        guard_callback("A task on the event loop", *static_cast<std::function<void()>*>(data));
        return G_SOURCE_REMOVE;
      },
      heap, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  g_source_attach(source, context);
  // The context took its own reference on attach, so this drops only the creator's.
  g_source_unref(source);
}

void EventLoop::post_after(std::chrono::milliseconds delay, std::function<void()> task) {
  auto* heap = new std::function<void()>(std::move(task));
  GSource* source = g_timeout_source_new(static_cast<guint>(delay.count()));
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      heap, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  g_source_attach(source, context_);
  g_source_unref(source);
}

void EventLoop::run() { g_main_loop_run(loop_); }

void EventLoop::quit() { g_main_loop_quit(loop_); }

// True only while the calling thread holds the context, so before run() it is normally false even
// on the future loop thread.
bool EventLoop::is_loop_thread() const { return g_main_context_is_owner(context_); }

}  // namespace fw
