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
#include <utility>
#include <vector>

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
/// At exit the application asks every task to stop through one stop token (transfers are
/// cancelled, child processes killed) and waits a bounded time for the running ones to return;
/// the runner then joins its workers. A worker still inside a task when the runner is destroyed
/// is let go, holding only the runner's shared state.
class TaskRunner {
 public:
  static constexpr std::size_t kDefaultMaxWorkers = 64;
  static constexpr std::size_t kMaxOutsideWorkers = 16;

  explicit TaskRunner(std::size_t max_workers = kDefaultMaxWorkers);
  ~TaskRunner();
  TaskRunner(const TaskRunner&) = delete;
  TaskRunner& operator=(const TaskRunner&) = delete;

  /// `name` says what the task is when it has to be named at exit.
  void spawn(std::function<void()> task, TaskKind kind = TaskKind::Local, std::string name = kUnnamed);
  void spawn(std::function<void()> task, std::string name) { spawn(std::move(task), TaskKind::Local, std::move(name)); }
  std::size_t worker_count() const;
  /// Tasks spawned that no worker has taken yet.
  std::size_t waiting_count() const;
  /// Outside tasks running now.
  std::size_t outside_running() const;

  /// The token every task body watches; stopped by request_stop().
  std::stop_token stop_token() const { return shared_->stop.get_token(); }
  /// Stops the token and drops the tasks no worker has taken; later spawns are dropped too.
  void request_stop();
  /// Waits until no task runs or `deadline` passes; the names of those still running.
  std::vector<std::string> wait_for_running(std::chrono::steady_clock::time_point deadline);

 private:
  static constexpr const char* kUnnamed = "a background task";
  using Named = std::pair<std::function<void()>, std::string>;
  struct Worker {
    std::thread thread;
    std::string task;  // the running task's name; empty while idle
  };
  struct Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable task_ended;
    std::deque<Named> queue;
    std::deque<Named> outside_queue;  // outside tasks waiting for a slot
    std::size_t outside_running = 0;
    std::list<Worker> workers;
    std::size_t idle = 0;
    std::size_t max_workers = 0;
    bool stopping = false;
    std::stop_source stop;
  };
  static void work(std::shared_ptr<Shared> shared, Worker* self);
  static void run_guarded(const std::function<void()>& task);
  void spawn_local(std::function<void()> task, std::string name);
  std::shared_ptr<Shared> shared_;
};

}  // namespace fw
