#include "task_runner.hpp"

#include <cstdio>
#include <exception>
#include <thread>

namespace fw {

TaskRunner::TaskRunner(std::size_t max_workers) : shared_(std::make_shared<Shared>()) {
  shared_->max_workers = max_workers ? max_workers : 1;
}

TaskRunner::~TaskRunner() {
  std::scoped_lock lock(shared_->mutex);
  shared_->stopping = true;
  shared_->queue.clear();
  shared_->outside_queue.clear();
  shared_->wake.notify_all();
}

void TaskRunner::spawn(std::function<void()> task, TaskKind kind) {
  if (kind == TaskKind::Local) {
    spawn_local(std::move(task));
    return;
  }
  {
    std::scoped_lock lock(shared_->mutex);
    if (shared_->outside_running >= kMaxOutsideWorkers) {
      shared_->outside_queue.push_back(std::move(task));
      return;
    }
    ++shared_->outside_running;
  }
  // The slot's worker goes on with the outside tasks that waited for a slot, then lets it go.
  spawn_local([shared = shared_, first = std::move(task)]() mutable {
    std::function<void()> next = std::move(first);
    while (next) {
      run_guarded(next);
      next = nullptr;
      std::scoped_lock lock(shared->mutex);
      if (!shared->stopping && !shared->outside_queue.empty()) {
        next = std::move(shared->outside_queue.front());
        shared->outside_queue.pop_front();
      } else {
        --shared->outside_running;
      }
    }
  });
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

void TaskRunner::spawn_local(std::function<void()> task) {
  bool grow;
  {
    std::scoped_lock lock(shared_->mutex);
    shared_->queue.push_back(std::move(task));
    grow = shared_->idle < shared_->queue.size() && shared_->workers < shared_->max_workers;
    if (grow) ++shared_->workers;
    else shared_->wake.notify_one();
  }
  if (!grow) return;
  try {
    // Detached on purpose: a task may outlive the loop (see the header).
    std::thread(&TaskRunner::work, shared_).detach();
  } catch (...) {
    // No thread to be had: the task waits for a worker that is already there. With none at all it
    // is let go, which answers its call as ended without a reply, rather than waiting for ever.
    std::function<void()> orphan;
    {
      std::scoped_lock lock(shared_->mutex);
      --shared_->workers;
      if (shared_->workers == 0 && !shared_->queue.empty()) {
        orphan = std::move(shared_->queue.back());
        shared_->queue.pop_back();
      }
    }
    if (orphan) std::fprintf(stderr, "A background task could not start: no thread could be created\n");
  }
}

std::size_t TaskRunner::worker_count() const {
  std::scoped_lock lock(shared_->mutex);
  return shared_->workers;
}

std::size_t TaskRunner::waiting_count() const {
  std::scoped_lock lock(shared_->mutex);
  return shared_->queue.size() + shared_->outside_queue.size();
}

std::size_t TaskRunner::outside_running() const {
  std::scoped_lock lock(shared_->mutex);
  return shared_->outside_running;
}

void TaskRunner::work(std::shared_ptr<Shared> shared) {
  std::unique_lock lock(shared->mutex);
  for (;;) {
    ++shared->idle;
    shared->wake.wait(lock, [&] { return shared->stopping || !shared->queue.empty(); });
    --shared->idle;
    if (shared->stopping) break;
    auto task = std::move(shared->queue.front());
    shared->queue.pop_front();
    lock.unlock();
    run_guarded(task);
    task = nullptr;  // release what the task captured before waiting again
    lock.lock();
  }
  --shared->workers;
}

}  // namespace fw
