#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;
typedef struct _GMainContext GMainContext;

namespace fw {

/// One open SQLite file with a thread of its own: the loop never waits on the database, and one
/// connection's statements run in the order they were queued (a transaction the page begins
/// stays on this connection).
class SqlConnection {
 public:
  /// What a queued job gets: the open handle, or null and the text opening failed with.
  using Job = std::function<void(sqlite3* db, const std::string& open_error)>;

  /// Starts the thread, which first creates the folder when missing and opens `file` with
  /// foreign keys enforced, in defensive mode, with the schema untrusted, no fts3 tokenizer
  /// pointers and no ATTACH or DETACH (so no VACUUM either). The thread is joined on the loop of
  /// `loop` (the program's, which lives as long as the process) once the database is closed.
  SqlConnection(std::filesystem::path file, GMainContext* loop);
  /// Closes after the jobs already queued, without waiting for them: whoever lets go of a busy
  /// connection (the loop) goes on at once.
  ~SqlConnection();
  SqlConnection(const SqlConnection&) = delete;
  SqlConnection& operator=(const SqlConnection&) = delete;

  /// Any thread. Runs `job` on the connection's thread after every job queued before it.
  void post(Job job);
  /// Any thread. Closes the database after every queued job; `done` then runs on the loop, after
  /// the thread has been joined. A statement still running kCloseGrace after the close is
  /// stopped (it fails as interrupted and changes nothing), and so is every one after it, so a
  /// runaway query cannot keep the thread for good.
  void close(std::function<void()> done);

  static constexpr std::chrono::milliseconds kCloseGrace{1000};

 private:
  struct Shared {
    explicit Shared(GMainContext* loop);
    ~Shared();
    GMainContext* loop;  // one reference
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool closing = false;
    // Steady-clock nanoseconds after which statements stop; the largest value while open.
    std::atomic<std::int64_t> stop_after{std::numeric_limits<std::int64_t>::max()};
    sqlite3* db = nullptr;  // while open, for the interrupt at the end of the grace
    std::function<void()> on_closed;
  };
  static void work(std::shared_ptr<Shared> shared, std::filesystem::path file);
  static int stop_when_closed(void* shared);
  static void begin_closing(const std::shared_ptr<Shared>& shared);

  std::shared_ptr<Shared> shared_;
};

}  // namespace fw
