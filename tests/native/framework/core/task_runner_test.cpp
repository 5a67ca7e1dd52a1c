/*
 * Checks how fw::TaskRunner adds workers, queues what does not fit, limits outside tasks and
 * stops. Tasks are held at a Gate while a test looks at the runner's counts, and are then let go
 * to finish. Counts that change on worker threads are polled through eventually(), because a
 * single early read could miss the change.
 */
#include "framework/core/process/task_runner.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

/// Holds tasks until opened.
class Gate {
 public:
  // Wakes all waiters at once. The gate does not close again, so a task that reaches it later
  // passes straight through.
  void open() {
    std::scoped_lock lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  void wait() {
    std::unique_lock lock(mutex_);
    // The condition is tested before sleeping and after each wakeup, so a wait that begins after
    // open() returns at once and a spurious wakeup does no harm.
    changed_.wait(lock, [&] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

// Tries for about five seconds, 1000 times 5 ms apart, with one last try after the final sleep.
bool eventually(const std::function<bool()>& done) {
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

TEST(TaskRunner, GrowsWhileEveryWorkerIsBusyUpToItsBoundThenQueues) {
  auto gate = std::make_shared<Gate>();
  auto finished = std::make_shared<std::atomic<int>>(0);
  fw::TaskRunner runner(4);
  for (int i = 0; i < 10; ++i)
    runner.spawn([gate, finished] {
      gate->wait();
      ++*finished;
    });
  // Read once, because spawn() has already added the workers when it returns. The queue length is
  // polled instead, as the workers still have to pick up their tasks: 10 - 4 = 6 are left.
  EXPECT_EQ(runner.worker_count(), 4u);
  EXPECT_TRUE(eventually([&] { return runner.waiting_count() == 6; }));
  gate->open();
  EXPECT_TRUE(eventually([&] { return *finished == 10; }));
  EXPECT_EQ(runner.worker_count(), 4u);
  EXPECT_EQ(runner.waiting_count(), 0u);
}

TEST(TaskRunner, ATaskThatThrowsIsLoggedAndItsWorkerTakesTheNext) {
  auto ran = std::make_shared<std::atomic<bool>>(false);
  // With a single worker, the second task can run only if that worker survives the first one's
  // exception.
  fw::TaskRunner runner(1);
  testing::internal::CaptureStderr();
  runner.spawn([] { throw std::runtime_error("body broke"); });
  runner.spawn([ran] { *ran = true; });
  EXPECT_TRUE(eventually([&] { return ran->load(); }));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("A background task failed: body broke"), std::string::npos);
  EXPECT_EQ(runner.worker_count(), 1u);
}

// 200 calls to a stalled service hold at most their share of the workers; a local task still
// starts at once, and the stalled ones all run once the service answers.
TEST(TaskRunner, OutsideTasksHoldAtMostTheirShareAndLocalOnesAlwaysFindAWorker) {
  auto stalled = std::make_shared<Gate>();
  auto outside_done = std::make_shared<std::atomic<int>>(0);
  fw::TaskRunner runner;
  for (int i = 0; i < 200; ++i)
    runner.spawn(
        [stalled, outside_done] {
          stalled->wait();
          ++*outside_done;
        },
        fw::TaskKind::Outside);
  EXPECT_TRUE(eventually([&] { return runner.outside_running() == fw::TaskRunner::kMaxOutsideWorkers; }));
  EXPECT_TRUE(eventually([&] { return runner.waiting_count() == 200u - fw::TaskRunner::kMaxOutsideWorkers; }));
  // Outside tasks alone do not make the runner grow past their share, even with a long queue.
  EXPECT_EQ(runner.worker_count(), fw::TaskRunner::kMaxOutsideWorkers);

  // Local tasks filling every other worker, and one more that must still start promptly.
  auto local_gate = std::make_shared<Gate>();
  // The extra 1 leaves a single worker free: the outside tasks hold their share, these local ones
  // hold all the rest but one, and the task sent next must get that last place.
  const std::size_t others = fw::TaskRunner::kDefaultMaxWorkers - fw::TaskRunner::kMaxOutsideWorkers - 1;
  for (std::size_t i = 0; i < others; ++i) runner.spawn([local_gate] { local_gate->wait(); });
  auto answered = std::make_shared<std::atomic<bool>>(false);
  const auto sent = std::chrono::steady_clock::now();
  runner.spawn([answered] { *answered = true; });
  EXPECT_TRUE(eventually([&] { return answered->load(); }));
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(1));

  stalled->open();
  local_gate->open();
  EXPECT_TRUE(eventually([&] { return *outside_done == 200; }));
  EXPECT_TRUE(eventually([&] { return runner.outside_running() == 0; }));
  EXPECT_EQ(runner.waiting_count(), 0u);
  EXPECT_LE(runner.worker_count(), fw::TaskRunner::kDefaultMaxWorkers);
}

}  // namespace

namespace {

using namespace std::chrono_literals;

TEST(TaskRunner, AStopRequestEndsWatchingTasksDropsWaitingOnesAndNamesThoseThatIgnoreIt) {
  // The tasks capture the locals below by reference, and those are destroyed before the runner.
  // The gate therefore has to be opened and the tasks waited for before the test returns.
  fw::TaskRunner runner(2);
  std::atomic<bool> watcher_ended{false};
  std::atomic<bool> waiting_ran{false};
  Gate ignorer;
  std::atomic<int> started{0};
  runner.spawn(
      [&, stop = runner.stop_token()] {
        ++started;
        while (!stop.stop_requested()) std::this_thread::sleep_for(5ms);
        watcher_ended = true;
      },
      "watches");
  runner.spawn(
      [&] {
        ++started;
        ignorer.wait();
      },
      "ignores");
  runner.spawn([&] { waiting_ran = true; }, "waits for a worker");
  while (started < 2) std::this_thread::sleep_for(1ms);
  // Both workers are known to be busy by now, so the third task can only be in the queue.
  ASSERT_EQ(runner.waiting_count(), 1u);

  runner.request_stop();
  EXPECT_TRUE(runner.stop_token().stop_requested());
  EXPECT_EQ(runner.waiting_count(), 0u);
  const auto start = std::chrono::steady_clock::now();
  // Gives the names of tasks still running at the deadline. The watcher ends after one of its 5 ms
  // sleeps, but "ignores" stays at the gate, so the full 300 ms pass.
  EXPECT_EQ(runner.wait_for_running(start + 300ms), std::vector<std::string>{"ignores"});
  EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
  EXPECT_TRUE(watcher_ended);

  runner.spawn([&] { waiting_ran = true; }, "after the stop");
  ignorer.open();
  EXPECT_EQ(runner.wait_for_running(std::chrono::steady_clock::now() + 5s), std::vector<std::string>{});
  EXPECT_FALSE(waiting_ran) << "a task dropped at the stop, or spawned after it, ran";
}

}  // namespace
