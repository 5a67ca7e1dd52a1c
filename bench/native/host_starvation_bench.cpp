// Two figures of a host under a hostile page.
//
// A local call's wait while 200 calls to a stalled service are out: the same 200 stalled tasks
// spawned as outside tasks (held to their share of the pool) and, as the baseline, as ordinary
// tasks (the pool as it was: every worker may go to them). Each stalled task waits for its
// service up to 500 ms, as a service time-out would end it; once the local call has answered the
// service "answers" and they all end. Alternating kinds, several repetitions.
//
// The time from closing 40 connections each spinning in a runaway query to the last of their
// threads gone. There is no baseline: before, the threads never ended.
#include <benchmark/benchmark.h>
#include <glib.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "framework/core/process/task_runner.hpp"
#include "framework/plugins/sql/sql_connection.hpp"
#include "framework/plugins/sql/sql_statements.hpp"

#include "baseline.hpp"

const char* const bench::kBaseline =
    "the same stalled calls spawned as ordinary tasks, in the same run; the runaway queries' close has none";

namespace {

using Clock = std::chrono::steady_clock;

struct Service {
  std::mutex mutex;
  std::condition_variable answered;
  bool up = false;
  void answer() {
    std::scoped_lock lock(mutex);
    up = true;
    answered.notify_all();
  }
  void wait() {
    std::unique_lock lock(mutex);
    answered.wait_for(lock, std::chrono::milliseconds(500), [&] { return up; });
  }
};

void BM_LocalCallWhile200StalledCalls(benchmark::State& state) {
  const auto kind = state.range(0) ? fw::TaskKind::Outside : fw::TaskKind::Local;
  for (auto _ : state) {
    fw::TaskRunner runner;
    auto service = std::make_shared<Service>();
    auto ended = std::make_shared<std::atomic<int>>(0);
    for (int i = 0; i < 200; ++i)
      runner.spawn(
          [service, ended] {
            service->wait();
            ++*ended;
          },
          kind);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the stalled calls are out
    std::mutex mutex;
    std::condition_variable ran;
    bool done = false;
    const auto sent = Clock::now();
    runner.spawn([&] {
      std::scoped_lock lock(mutex);
      done = true;
      ran.notify_all();
    });
    {
      std::unique_lock lock(mutex);
      ran.wait(lock, [&] { return done; });
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - sent).count());
    service->answer();
    while (*ended < 200) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}
BENCHMARK(BM_LocalCallWhile200StalledCalls)
    ->ArgName("outside")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(4)
    ->Unit(benchmark::kMillisecond);

std::size_t thread_count() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

void BM_FortyRunawayQueriesClosedToRest(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / ("velmora-bench-" + std::to_string(::getpid()));
  GMainContext* loop = g_main_context_new();
  const std::size_t at_rest = thread_count();
  for (auto _ : state) {
    std::vector<std::unique_ptr<fw::SqlConnection>> connections;
    std::atomic<int> spinning{0};
    for (int i = 0; i < 40; ++i) {
      connections.push_back(std::make_unique<fw::SqlConnection>(folder / (std::to_string(i) + ".db"), loop));
      connections.back()->post([&spinning](sqlite3* db, const std::string&) {
        ++spinning;
        try {
          fw::sql_select(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT max(i) FROM n",
                         fw::Json::array());
        } catch (...) {
        }
      });
    }
    while (spinning < 40) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    int closed = 0;
    const auto started = Clock::now();
    for (auto& connection : connections) connection->close([&closed] { ++closed; });
    while (closed < 40 || thread_count() > at_rest) g_main_context_iteration(loop, FALSE) || (g_usleep(500), true);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
    connections.clear();
  }
  g_main_context_unref(loop);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FortyRunawayQueriesClosedToRest)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

}  // namespace
