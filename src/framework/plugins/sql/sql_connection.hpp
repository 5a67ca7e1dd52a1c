#pragma once
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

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
  /// pointers and no ATTACH or DETACH (so no VACUUM either).
  explicit SqlConnection(std::filesystem::path file);
  /// Closes after the jobs already queued, waiting a little for them unless close() was called:
  /// a statement that runs on is left to finish on its own thread.
  ~SqlConnection();
  SqlConnection(const SqlConnection&) = delete;
  SqlConnection& operator=(const SqlConnection&) = delete;

  /// Any thread. Runs `job` on the connection's thread after every job queued before it.
  void post(Job job);
  /// Any thread. Closes the database after every queued job, then calls `done` on its thread.
  void close(std::function<void()> done);

 private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool closing = false;
    bool closed = false;
    std::function<void()> on_closed;
  };
  static void work(std::shared_ptr<Shared> shared, std::filesystem::path file);

  std::shared_ptr<Shared> shared_;
  std::thread::id worker_;
};

}  // namespace fw
