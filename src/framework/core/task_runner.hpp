#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace fw {

/// Runs task commands on a pool that grows whenever every worker is busy, so a body that blocks
/// for minutes never delays another. Workers are detached: at exit running tasks are not joined.
class TaskRunner {
 public:
  TaskRunner();
  ~TaskRunner();
  TaskRunner(const TaskRunner&) = delete;
  TaskRunner& operator=(const TaskRunner&) = delete;

  void spawn(std::function<void()> task);
  std::size_t worker_count() const;

 private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> queue;
    std::size_t idle = 0;
    std::size_t workers = 0;
    bool stopping = false;
  };
  static void work(std::shared_ptr<Shared> shared);
  std::shared_ptr<Shared> shared_;
};

}  // namespace fw
