#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace fw {

/// Runs task commands on a pool that grows whenever every worker is busy, so a body that blocks
/// for minutes never delays another, up to `max_workers`; beyond that tasks wait their turn, so a
/// page that sends thousands of calls at once cannot make thousands of threads.
///
/// At exit the application asks every task to stop through one stop token (transfers are
/// cancelled, child processes killed) and waits a bounded time for the running ones to return;
/// the runner then joins its workers. A worker still inside a task when the runner is destroyed
/// is let go, holding only the runner's shared state.
class TaskRunner {
 public:
  static constexpr std::size_t kDefaultMaxWorkers = 64;

  explicit TaskRunner(std::size_t max_workers = kDefaultMaxWorkers);
  ~TaskRunner();
  TaskRunner(const TaskRunner&) = delete;
  TaskRunner& operator=(const TaskRunner&) = delete;

  /// `name` says what the task is when it has to be named at exit.
  void spawn(std::function<void()> task, std::string name = "a background task");
  std::size_t worker_count() const;
  /// Tasks spawned that no worker has taken yet.
  std::size_t waiting_count() const;

  /// The token every task body watches; stopped by request_stop().
  std::stop_token stop_token() const { return shared_->stop.get_token(); }
  /// Stops the token and drops the tasks no worker has taken; later spawns are dropped too.
  void request_stop();
  /// Waits until no task runs or `deadline` passes; the names of those still running.
  std::vector<std::string> wait_for_running(std::chrono::steady_clock::time_point deadline);

 private:
  struct Worker {
    std::thread thread;
    std::string task;  // the running task's name; empty while idle
  };
  struct Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable task_ended;
    std::deque<std::pair<std::function<void()>, std::string>> queue;
    std::list<Worker> workers;
    std::size_t idle = 0;
    std::size_t max_workers = 0;
    bool stopping = false;
    std::stop_source stop;
  };
  static void work(std::shared_ptr<Shared> shared, Worker* self);
  std::shared_ptr<Shared> shared_;
};

}  // namespace fw
