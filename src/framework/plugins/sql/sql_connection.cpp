#include "framework/plugins/sql/sql_connection.hpp"

#include <sqlite3.h>

#include <cstdio>
#include <exception>
#include <system_error>

#include <glib.h>

#include "framework/core/event_loop.hpp"
#include "framework/core/util/system_error_text.hpp"
#include "framework/plugins/sql/sql_statements.hpp"

namespace fw {

namespace {

// Another process on the same file (the sqlite3 shell, a second instance) holds a lock briefly.
constexpr int kBusyTimeoutMs = 5000;

// How often (in virtual machine steps) a running statement looks whether its connection closed.
constexpr int kProgressSteps = 1000;

// ATTACH (and VACUUM, which attaches a scratch file) would reach files outside the folder; the
// two folder pragmas would move SQLite's own files there, for the whole process.
int refuse_attach(void*, int action, const char* first, const char*, const char*, const char*) {
  if (action == SQLITE_ATTACH || action == SQLITE_DETACH) return SQLITE_DENY;
  if (action == SQLITE_PRAGMA && first &&
      (sqlite3_stricmp(first, "temp_store_directory") == 0 || sqlite3_stricmp(first, "data_store_directory") == 0))
    return SQLITE_DENY;
  return SQLITE_OK;
}

// A page's SQL must not corrupt the file or reach memory: no schema writes, no tokenizer pointers,
// no functions run from the schema, no other files.
bool lock_down(sqlite3* db) {
  return sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr) == SQLITE_OK &&
         sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr) == SQLITE_OK &&
         sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr) == SQLITE_OK &&
         (sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0), true) &&
         (sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kSqlLengthMax), true) &&
         sqlite3_set_authorizer(db, refuse_attach, nullptr) == SQLITE_OK;
}

sqlite3* open_database(const std::filesystem::path& file, std::string& error) {
  std::error_code made;
  std::filesystem::create_directories(file.parent_path(), made);
  if (made) {
    error = system_error_text(made.value());
    return nullptr;
  }
  sqlite3* db = nullptr;
  // Only this connection's worker thread ever touches it, so SQLite's own locks are not needed.
  int opened = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                               nullptr);
  if (opened == SQLITE_OK && lock_down(db)) {
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr) == SQLITE_OK) return db;
  }
  error = db ? sqlite3_errmsg(db) : sqlite3_errstr(opened);
  sqlite3_close_v2(db);
  return nullptr;
}

}  // namespace

SqlConnection::Shared::Shared(GMainContext* loop) : loop(g_main_context_ref(loop)) {}

SqlConnection::Shared::~Shared() {
  // Reached with the thread still joinable only when the loop never ran the join (the program is
  // ending): it is let go rather than waited for.
  if (thread.joinable()) thread.detach();
  g_main_context_unref(loop);
}

SqlConnection::SqlConnection(std::filesystem::path file, GMainContext* loop)
    : shared_(std::make_shared<Shared>(loop)) {
  std::scoped_lock lock(shared_->mutex);
  shared_->thread = std::thread(&SqlConnection::work, shared_, std::move(file));
}

SqlConnection::~SqlConnection() {
  std::scoped_lock lock(shared_->mutex);
  begin_closing(shared_);
}

namespace {
std::int64_t steady_nanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

void SqlConnection::begin_closing(const std::shared_ptr<Shared>& shared) {
  if (!shared->closing) {
    shared->stop_after = steady_nanoseconds() + std::chrono::nanoseconds(kCloseGrace).count();
    shared->closing = true;
    // The progress handler stops the virtual machine; the interrupt also reaches what runs inside
    // one of its steps (a long sort).
    GSource* timer = g_timeout_source_new(static_cast<guint>(kCloseGrace.count()));
    g_source_set_callback(
        timer,
        [](gpointer data) -> gboolean {
          auto* held = static_cast<std::shared_ptr<Shared>*>(data);
          std::scoped_lock lock((*held)->mutex);
          if ((*held)->db) sqlite3_interrupt((*held)->db);
          return G_SOURCE_REMOVE;
        },
        new std::shared_ptr<Shared>(shared), [](gpointer data) { delete static_cast<std::shared_ptr<Shared>*>(data); });
    g_source_attach(timer, shared->loop);
    g_source_unref(timer);
  }
  shared->wake.notify_all();
}

int SqlConnection::stop_when_closed(void* data) {
  return steady_nanoseconds() > static_cast<Shared*>(data)->stop_after.load(std::memory_order_relaxed) ? 1 : 0;
}

void SqlConnection::post(Job job) {
  std::scoped_lock lock(shared_->mutex);
  shared_->jobs.push_back(std::move(job));
  shared_->wake.notify_all();
}

void SqlConnection::close(std::function<void()> done) {
  std::scoped_lock lock(shared_->mutex);
  shared_->on_closed = std::move(done);
  begin_closing(shared_);
}

void SqlConnection::work(std::shared_ptr<Shared> shared, std::filesystem::path file) {
  std::string open_error;
  sqlite3* db = open_database(file, open_error);
  if (db) sqlite3_progress_handler(db, kProgressSteps, &SqlConnection::stop_when_closed, shared.get());
  std::unique_lock lock(shared->mutex);
  shared->db = db;
  for (;;) {
    shared->wake.wait(lock, [&] { return shared->closing || !shared->jobs.empty(); });
    if (shared->jobs.empty()) break;  // closing, and nothing left to run
    Job job = std::move(shared->jobs.front());
    shared->jobs.pop_front();
    lock.unlock();
    try {
      job(db, open_error);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "A database job failed: %s\n", e.what());
    }
    job = nullptr;  // what the job captured goes before the next wait
    lock.lock();
  }
  auto on_closed = std::move(shared->on_closed);
  shared->db = nullptr;
  lock.unlock();
  sqlite3_close_v2(db);
  // Joined on the loop, where the thread's end is a matter of microseconds by then.
  GMainContext* loop = shared->loop;
  EventLoop::post_on(loop, [shared, on_closed = std::move(on_closed)] {
    {
      std::scoped_lock lock(shared->mutex);
      if (shared->thread.joinable() && shared->thread.get_id() != std::this_thread::get_id()) shared->thread.join();
    }
    if (on_closed) on_closed();
  });
}

}  // namespace fw
