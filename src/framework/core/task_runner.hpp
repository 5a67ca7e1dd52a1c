#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace fw {

/// What a task waits on: the machine itself (files, the database, programs), or a service
/// outside it (map tiles, a location lookup, a bathymetry subset, a download) that may stall.
enum class TaskKind { Local, Outside };

/// Runs task commands on a pool that grows whenever every worker is busy, so a body that blocks
/// for minutes never delays another, up to `max_workers`; beyond that tasks wait their turn, so a
/// page that sends thousands of calls at once cannot make thousands of threads. Outside tasks hold
/// at most kMaxOutsideWorkers of the workers and wait in a queue of their own beyond that, so a
/// stalled service never keeps the file and database commands from a worker.
///
/// Ownership at exit, for every task thread of the program: workers are detached and never
/// joined, because a task may be inside a transfer or a query that nothing can interrupt. What a
/// task touches must therefore outlive the loop: the runner's shared state is held by each worker,
/// and the application object is never destroyed: the program ends with std::_Exit after its loop,
/// so no library's exit handlers run under a task either (lib/run.cpp).
class TaskRunner {
 public:
  static constexpr std::size_t kDefaultMaxWorkers = 64;
  static constexpr std::size_t kMaxOutsideWorkers = 16;

  explicit TaskRunner(std::size_t max_workers = kDefaultMaxWorkers);
  ~TaskRunner();
  TaskRunner(const TaskRunner&) = delete;
  TaskRunner& operator=(const TaskRunner&) = delete;

  void spawn(std::function<void()> task, TaskKind kind = TaskKind::Local);
  std::size_t worker_count() const;
  /// Tasks spawned that no worker has taken yet.
  std::size_t waiting_count() const;
  /// Outside tasks running now.
  std::size_t outside_running() const;

 private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> queue;
    std::deque<std::function<void()>> outside_queue;  // outside tasks waiting for a slot
    std::size_t outside_running = 0;
    std::size_t idle = 0;
    std::size_t workers = 0;
    std::size_t max_workers = 0;
    bool stopping = false;
  };
  static void work(std::shared_ptr<Shared> shared);
  static void run_guarded(const std::function<void()>& task);
  void spawn_local(std::function<void()> task);
  std::shared_ptr<Shared> shared_;
};

}  // namespace fw
