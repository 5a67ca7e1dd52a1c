#include "task_runner.hpp"

#include <cstdio>
#include <exception>
#include <thread>

namespace fw {

TaskRunner::TaskRunner() : shared_(std::make_shared<Shared>()) {}

TaskRunner::~TaskRunner() {
  std::scoped_lock lock(shared_->mutex);
  shared_->stopping = true;
  shared_->queue.clear();
  shared_->wake.notify_all();
}

void TaskRunner::spawn(std::function<void()> task) {
  bool grow;
  {
    std::scoped_lock lock(shared_->mutex);
    shared_->queue.push_back(std::move(task));
    grow = shared_->idle < shared_->queue.size();
    if (grow) ++shared_->workers;
    else shared_->wake.notify_one();
  }
  if (grow) {
    // Detached on purpose: a task may outlive the loop (a transfer cancelled at exit).
    std::thread(&TaskRunner::work, shared_).detach();
  }
}

std::size_t TaskRunner::worker_count() const {
  std::scoped_lock lock(shared_->mutex);
  return shared_->workers;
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
    try {
      task();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "A background task failed: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "A background task failed\n");
    }
    task = nullptr;  // release what the task captured before waiting again
    lock.lock();
  }
  --shared->workers;
}

}  // namespace fw
