#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace fw {

/// Runs task commands on a pool that grows whenever every worker is busy, so a body that blocks
/// for minutes never delays another, up to `max_workers`; beyond that tasks wait their turn, so a
/// page that sends thousands of calls at once cannot make thousands of threads.
///
/// Ownership at exit, for every task thread of the program: workers are detached and never
/// joined, because a task may be inside a transfer or a query that nothing can interrupt. What a
/// task touches must therefore outlive the loop: the runner's shared state is held by each worker,
/// and the application object is never destroyed: the program ends with std::_Exit after its loop,
/// so no library's exit handlers run under a task either (lib/run.cpp).
class TaskRunner {
 public:
  static constexpr std::size_t kDefaultMaxWorkers = 64;

  explicit TaskRunner(std::size_t max_workers = kDefaultMaxWorkers);
  ~TaskRunner();
  TaskRunner(const TaskRunner&) = delete;
  TaskRunner& operator=(const TaskRunner&) = delete;

  void spawn(std::function<void()> task);
  std::size_t worker_count() const;
  /// Tasks spawned that no worker has taken yet.
  std::size_t waiting_count() const;

 private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> queue;
    std::size_t idle = 0;
    std::size_t workers = 0;
    std::size_t max_workers = 0;
    bool stopping = false;
  };
  static void work(std::shared_ptr<Shared> shared);
  std::shared_ptr<Shared> shared_;
};

}  // namespace fw
