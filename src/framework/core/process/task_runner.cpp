#include "framework/core/process/task_runner.hpp"

#include <cstdio>
#include <exception>

namespace fw {

namespace {

// The worker the calling thread is, so an outside slot can name each task it goes on with.
thread_local std::string* current_task_name = nullptr;

}  // namespace

TaskRunner::TaskRunner(std::size_t max_workers) : shared_(std::make_shared<Shared>()) {
  shared_->max_workers = max_workers ? max_workers : 1;
}

TaskRunner::~TaskRunner() {
  std::vector<std::thread> idle;
  {
    std::scoped_lock lock(shared_->mutex);
    shared_->stopping = true;
    shared_->queue.clear();
    shared_->outside_queue.clear();
    shared_->wake.notify_all();
    for (auto& worker : shared_->workers) {
      if (!worker.thread.joinable()) continue;
      // A worker between tasks ends at once; one inside a task is let go, since waiting for it
      // here could block for as long as the task takes.
      if (worker.task.empty()) idle.push_back(std::move(worker.thread));
      else worker.thread.detach();
    }
  }
  for (auto& thread : idle) thread.join();
}

void TaskRunner::spawn(std::function<void()> task, TaskKind kind, std::string name) {
  if (kind == TaskKind::Local) {
    spawn_local(std::move(task), std::move(name));
    return;
  }
  {
    std::scoped_lock lock(shared_->mutex);
    if (shared_->stopping) return;
    if (shared_->outside_running >= kMaxOutsideWorkers) {
      shared_->outside_queue.emplace_back(std::move(task), std::move(name));
      return;
    }
    ++shared_->outside_running;
  }
  // The slot's worker goes on with the outside tasks that waited for a slot, then lets it go.
  spawn_local(
      [shared = shared_, first = std::move(task)]() mutable {
        std::function<void()> next = std::move(first);
        while (next) {
          run_guarded(next);
          next = nullptr;
          std::scoped_lock lock(shared->mutex);
          if (!shared->stopping && !shared->outside_queue.empty()) {
            auto [task, name] = std::move(shared->outside_queue.front());
            shared->outside_queue.pop_front();
            next = std::move(task);
            if (current_task_name) *current_task_name = std::move(name);
          } else {
            --shared->outside_running;
          }
        }
      },
      std::move(name));
}

void TaskRunner::run_guarded(const std::function<void()>& task) {
  try {
    task();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "A background task failed: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "A background task failed\n");
  }
}

void TaskRunner::spawn_local(std::function<void()> task, std::string name) {
  std::unique_lock lock(shared_->mutex);
  if (shared_->stopping) return;  // at exit a new task is dropped, which ends its call unanswered
  shared_->queue.emplace_back(std::move(task), std::move(name));
  const bool grow = shared_->idle < shared_->queue.size() && shared_->workers.size() < shared_->max_workers;
  if (!grow) {
    shared_->wake.notify_one();
    return;
  }
  Worker& worker = shared_->workers.emplace_back();
  try {
    worker.thread = std::thread(&TaskRunner::work, shared_, &worker);
  } catch (...) {
    // No thread to be had: the task waits for a worker that is already there. With none at all it
    // is let go, which answers its call as ended without a reply, rather than waiting for ever.
    shared_->workers.pop_back();
    if (shared_->workers.empty() && !shared_->queue.empty()) {
      auto orphan = std::move(shared_->queue.back());
      shared_->queue.pop_back();
      lock.unlock();
      std::fprintf(stderr, "A background task could not start: no thread could be created\n");
    }
  }
}

std::size_t TaskRunner::worker_count() const {
  std::scoped_lock lock(shared_->mutex);
  return shared_->workers.size();
}

std::size_t TaskRunner::waiting_count() const {
  std::scoped_lock lock(shared_->mutex);
  return shared_->queue.size() + shared_->outside_queue.size();
}

std::size_t TaskRunner::outside_running() const {
  std::scoped_lock lock(shared_->mutex);
  return shared_->outside_running;
}

void TaskRunner::request_stop() {
  std::deque<Named> dropped, dropped_outside;
  {
    std::scoped_lock lock(shared_->mutex);
    shared_->stopping = true;
    dropped.swap(shared_->queue);
    dropped_outside.swap(shared_->outside_queue);
    shared_->wake.notify_all();
  }
  shared_->stop.request_stop();
  // The dropped tasks die here, outside the lock: the calls they hold end unanswered.
}

std::vector<std::string> TaskRunner::wait_for_running(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(shared_->mutex);
  auto running = [&] {
    std::vector<std::string> names;
    for (const auto& worker : shared_->workers)
      if (!worker.task.empty()) names.push_back(worker.task);
    return names;
  };
  shared_->task_ended.wait_until(lock, deadline, [&] { return running().empty(); });
  return running();
}

void TaskRunner::work(std::shared_ptr<Shared> shared, Worker* self) {
  std::unique_lock lock(shared->mutex);
  current_task_name = &self->task;
  for (;;) {
    ++shared->idle;
    shared->wake.wait(lock, [&] { return shared->stopping || !shared->queue.empty(); });
    --shared->idle;
    if (shared->stopping) break;
    auto [task, name] = std::move(shared->queue.front());
    shared->queue.pop_front();
    self->task = name.empty() ? kUnnamed : std::move(name);
    lock.unlock();
    run_guarded(task);
    task = nullptr;  // release what the task captured before waiting again
    lock.lock();
    self->task.clear();
    shared->task_ended.notify_all();
  }
}

}  // namespace fw
