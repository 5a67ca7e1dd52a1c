/*
 * Tests how the SQL plug-in opens, reuses, closes and schedules its database connections. Each
 * test makes a temporary home and then a host, and sends load, execute, select and close calls as
 * a page would. Calls sent without waiting show the order of work, and OutsideWriter locks a file
 * so that a statement hangs while the test watches the loop, other connections and shutdown.
 * Thread counts taken from the system show when a connection's thread has really ended.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "framework/plugins/sql/sql_plugin.hpp"
#include "support/plugin_call_host.hpp"
#include "support/temp_home.hpp"

namespace {

namespace fs = std::filesystem;

std::vector<std::unique_ptr<fw::Plugin>> sql_only() {
  std::vector<std::unique_ptr<fw::Plugin>> plugins;
  plugins.push_back(std::make_unique<fw::SqlPlugin>());
  return plugins;
}

// Execute and select take the same three arguments, so one helper serves both; without values it
// sends an empty list.
fw::Json run(const std::string& db, const std::string& query, fw::Json values = fw::Json::array()) {
  return {{"db", db}, {"query", query}, {"values", std::move(values)}};
}

// The last folder has to equal the identifier that PluginCallHost gives its application, or the
// file checks would look in the wrong place.
fs::path config_dir(const test::TempHome& home) { return home.root() / "config" / "com.velmora3.app"; }

TEST(SqlLoad, CreatesTheFileInTheConfigurationFolderAndAnswersTheNameAsGiven) {
  test::TempHome home;
  test::PluginCallHost host(sql_only());
  // The application is already running here, so starting it doesn't create the folder. The load
  // has to make the folder as well as the file.
  ASSERT_FALSE(fs::exists(config_dir(home)));
  EXPECT_EQ(host.value("plugin:sql|load", {{"db", "sqlite:velmora3.db"}}), "sqlite:velmora3.db");
  EXPECT_TRUE(fs::is_regular_file(config_dir(home) / "velmora3.db"));
  // Nothing went to the data folder, which holds the projects.
  EXPECT_FALSE(fs::exists(home.data() / "com.velmora3.app" / "velmora3.db"));
}

TEST(SqlLoad, ASecondLoadOfTheSameNameReusesTheConnection) {
  test::TempHome home;
  test::PluginCallHost host(sql_only());
  const std::string db = "sqlite:velmora3.db";
  host.value("plugin:sql|load", {{"db", db}});
  // A temporary table lives only on the connection that made it.
  host.value("plugin:sql|execute", run(db, "CREATE TEMP TABLE scratch (x)"));
  host.value("plugin:sql|execute", run(db, "INSERT INTO scratch VALUES (1)"));
  // If this load opened a new connection, the temporary table would be missing from it and the
  // select below would fail instead of counting 1.
  EXPECT_EQ(host.value("plugin:sql|load", {{"db", db}}), db);
  EXPECT_EQ(host.value("plugin:sql|select", run(db, "SELECT count(*) AS n FROM scratch")), fw::Json::parse(R"([{"n":1}])"));
}

TEST(SqlLoad, RefusesNamesThatAreNotAPlainFileInTheConfigurationFolder) {
  test::TempHome home;
  test::PluginCallHost host(sql_only());
  // What follows "sqlite:" must be a plain file name. Separators, "..", an empty name, SQLite's
  // in-memory name and a file: address are turned down with one wording, and a different prefix
  // gets its own.
  const struct {
    const char* db;
    const char* error;
  } cases[] = {
      {"sqlite:../outside.db", "Loading the database failed: sqlite:../outside.db does not name a plain file in the configuration folder"},
      {"sqlite:sub/inner.db", "Loading the database failed: sqlite:sub/inner.db does not name a plain file in the configuration folder"},
      {"sqlite:/etc/passwd", "Loading the database failed: sqlite:/etc/passwd does not name a plain file in the configuration folder"},
      {"sqlite:..", "Loading the database failed: sqlite:.. does not name a plain file in the configuration folder"},
      {"sqlite:", "Loading the database failed: sqlite: does not name a plain file in the configuration folder"},
      {"sqlite::memory:", "Loading the database failed: sqlite::memory: does not name a plain file in the configuration folder"},
      {"sqlite:file:x.db?mode=memory", "Loading the database failed: sqlite:file:x.db?mode=memory does not name a plain file in the configuration folder"},
      {"mysql:velmora3", "Loading the database failed: mysql:velmora3 is not a sqlite: database name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.db);
    EXPECT_EQ(host.error("plugin:sql|load", {{"db", c.db}}), c.error);
  }
  // From the configuration folder, ../outside.db would land here, one level up. The check shows
  // that the refusal came before any file was made.
  EXPECT_FALSE(fs::exists(home.root() / "config" / "outside.db"));
  EXPECT_FALSE(fs::exists(config_dir(home) / "sub"));
}

TEST(SqlLoad, AFailedOpenIsReportedAndALaterLoadTriesAgain) {
  test::TempHome home;
  // The configuration folder cannot be made while a file sits where its parent should be.
  std::ofstream(home.root() / "config") << "not a folder";
  test::PluginCallHost host(sql_only());
  const std::string db = "sqlite:velmora3.db";
  // Error 20 is ENOTDIR on Linux: `config` is a file here, so no folder can be created beneath it.
  EXPECT_EQ(host.error("plugin:sql|load", {{"db", db}}), "Not a directory (os error 20)");
  // The failed load must not leave the name registered, or this select would reach a connection
  // that was not opened.
  EXPECT_EQ(host.error("plugin:sql|select", run(db, "SELECT 1")),
            "Running the statement failed: database sqlite:velmora3.db is not loaded");
  // With the obstacle gone the same host loads the same name, so the earlier failure wasn't
  // remembered.
  fs::remove(home.root() / "config");
  EXPECT_EQ(host.value("plugin:sql|load", {{"db", db}}), db);
  EXPECT_TRUE(fs::exists(config_dir(home) / "velmora3.db"));
}

TEST(SqlCalls, ArgumentsAreCheckedBeforeAnythingRuns) {
  test::TempHome home;
  test::PluginCallHost host(sql_only());
  // Loaded up front so that the cases naming a.db can fail over their arguments or command and not
  // over a missing database.
  host.value("plugin:sql|load", {{"db", "sqlite:a.db"}});
  const struct {
    const char* cmd;
    const char* args;
    const char* error;
  } cases[] = {
      {"plugin:sql|load", R"({})", "invalid args `db` for command `load`: command load missing required key db"},
      {"plugin:sql|load", R"({"db":5})", "invalid args `db` for command `load`: invalid type: number, expected a string"},
      {"plugin:sql|execute", R"({"db":"sqlite:a.db"})",
       "invalid args `query` for command `execute`: command execute missing required key query"},
      {"plugin:sql|select", R"({"query":"SELECT 1"})",
       "invalid args `db` for command `select`: command select missing required key db"},
      {"plugin:sql|execute", R"({"db":"sqlite:a.db","query":"SELECT 1","values":{"1":2}})",
       "invalid args `values` for command `execute`: invalid type: object, expected a sequence"},
      {"plugin:sql|select", R"({"db":"sqlite:never.db","query":"SELECT 1"})",
       "Running the statement failed: database sqlite:never.db is not loaded"},
      {"plugin:sql|vacuum", R"({"db":"sqlite:a.db"})", "Command plugin:sql|vacuum not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.cmd) + " " + c.args);
    EXPECT_EQ(host.error(c.cmd, fw::Json::parse(c.args)), c.error);
  }
  // Values may be left out or null for a statement without parameters.
  EXPECT_EQ(host.value("plugin:sql|select", {{"db", "sqlite:a.db"}, {"query", "SELECT 2 AS two"}}),
            fw::Json::parse(R"([{"two":2}])"));
  EXPECT_EQ(host.value("plugin:sql|select", {{"db", "sqlite:a.db"}, {"query", "SELECT 3 AS x"}, {"values", nullptr}}),
            fw::Json::parse(R"([{"x":3}])"));
}

TEST(SqlClose, ClosesTheFileAndForgetsTheNameUntilLoadedAgain) {
  test::TempHome home;
  test::PluginCallHost host(sql_only());
  const std::string db = "sqlite:velmora3.db";
  host.value("plugin:sql|load", {{"db", db}});
  host.value("plugin:sql|execute", run(db, "CREATE TABLE kept (x)"));
  host.value("plugin:sql|execute", run(db, "INSERT INTO kept VALUES ($1)", {5}));
  // Close answers whether there was something to close: true here, and false for the second close
  // of the same name below.
  EXPECT_EQ(host.value("plugin:sql|close", {{"db", db}}), true);
  EXPECT_EQ(host.error("plugin:sql|select", run(db, "SELECT x FROM kept")),
            "Running the statement failed: database sqlite:velmora3.db is not loaded");
  EXPECT_EQ(host.value("plugin:sql|close", {{"db", db}}), false);
  host.value("plugin:sql|load", {{"db", db}});
  // The row is read through a new connection, so it must have reached the file before the first
  // one closed.
  EXPECT_EQ(host.value("plugin:sql|select", run(db, "SELECT x FROM kept")), fw::Json::parse(R"([{"x":5}])"));
}

TEST(SqlClose, WithoutANameClosesEveryConnection) {
  test::TempHome home;
  test::PluginCallHost host(sql_only());
  for (const char* db : {"sqlite:a.db", "sqlite:b.db"}) host.value("plugin:sql|load", {{"db", db}});
  // Leaving out `db` selects all open connections, here the two loaded above.
  EXPECT_EQ(host.value("plugin:sql|close", fw::Json::object()), true);
  for (const char* db : {"sqlite:a.db", "sqlite:b.db"}) {
    SCOPED_TRACE(db);
    EXPECT_FALSE(host.call("plugin:sql|select", run(db, "SELECT 1")).ok);
  }
}

TEST(SqlOrder, StatementsSentWithoutWaitingRunInCallOrder) {
  test::TempHome home;
  test::PluginCallHost host(sql_only());
  const std::string db = "sqlite:velmora3.db";
  host.value("plugin:sql|load", {{"db", db}});
  host.value("plugin:sql|execute", run(db, "CREATE TABLE seen (n INTEGER)"));
  std::vector<std::uint64_t> ids;
  // None of the 200 inserts is waited for, so they pile up behind one another. A plug-in that ran
  // them side by side would mix up the row ids checked below.
  for (int n = 0; n < 200; ++n) ids.push_back(host.send("plugin:sql|execute", run(db, "INSERT INTO seen VALUES ($1)", {n})));
  // Sent last, so it has to see all the inserts. Ordering by rowid lists the values in the order
  // they were stored.
  auto select = host.send("plugin:sql|select", run(db, "SELECT group_concat(n) AS ns FROM (SELECT n FROM seen ORDER BY rowid)"));
  for (std::size_t i = 0; i < ids.size(); ++i) {
    test::CallReply reply = host.wait(ids[i]);
    // The second element is the row id: the reply for i = 0 is [1, 1] and for i = 199 it is [1,
    // 200].
    ASSERT_TRUE(reply.ok) << reply.error;
    // Each insert got the next row id: they ran one after another in the order sent.
    EXPECT_EQ(reply.value, fw::Json::array({1, i + 1}));
  }
  std::string expected;
  // Builds "0,1,2" and so on up to 199, with no comma before the first number.
  for (int n = 0; n < 200; ++n) expected += (n ? "," : "") + std::to_string(n);
  test::CallReply rows = host.wait(select);
  ASSERT_TRUE(rows.ok) << rows.error;
  EXPECT_EQ(rows.value[0]["ns"], expected);
}

// Another process's connection holding the write lock makes a statement wait inside SQLite.
class OutsideWriter {
 public:
  // BEGIN EXCLUSIVE takes the lock at once instead of at the first write. Create the writer after
  // earlier statements on the file have been answered, because it doesn't wait for them.
  explicit OutsideWriter(const fs::path& file) {
    sqlite3_open(file.c_str(), &db_);
    sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
  }
  // Closing a connection with an open transaction rolls it back, so the lock also goes when a test
  // ends early without calling release().
  ~OutsideWriter() { sqlite3_close(db_); }
  // The transaction wrote nothing; committing it just gives up the lock so that the waiting
  // statement can go on.
  void release() { sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr); }

 private:
  sqlite3* db_ = nullptr;
};

TEST(SqlThreads, AStatementWaitingOnTheDatabaseBlocksNeitherTheLoopNorAnotherConnection) {
  test::TempHome home;
  test::PluginCallHost host(sql_only());
  host.value("plugin:sql|load", {{"db", "sqlite:busy.db"}});
  host.value("plugin:sql|load", {{"db", "sqlite:free.db"}});
  host.value("plugin:sql|execute", run("sqlite:busy.db", "CREATE TABLE t (x)"));

  // Placed after the CREATE TABLE has been answered, so the table exists and nothing else is using
  // the file when the lock is taken.
  OutsideWriter writer(config_dir(home) / "busy.db");
  // Must be sent without waiting: value() would sit here for a reply that can't come until the
  // writer lets go.
  auto blocked = host.send("plugin:sql|execute", run("sqlite:busy.db", "INSERT INTO t VALUES (1)"));
  // Answered on the loop and on the other connection's thread while the insert still waits.
  EXPECT_EQ(host.value("plugin:sql|close", {{"db", "sqlite:unknown.db"}}), false);
  EXPECT_EQ(host.value("plugin:sql|select", run("sqlite:free.db", "SELECT 7 AS n")), fw::Json::parse(R"([{"n":7}])"));
  // Confirms that the insert was still waiting when the two answers above arrived; otherwise they
  // would prove nothing.
  EXPECT_FALSE(host.answered(blocked));
  writer.release();
  test::CallReply reply = host.wait(blocked);
  // The insert waited out the lock and then succeeded, rather than failing because the file was
  // busy.
  EXPECT_TRUE(reply.ok) << reply.error;
}

// Linux lists one entry per thread of the process under /proc/self/task, so the number of entries
// is the number of threads.
std::size_t thread_count() {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
}

TEST(SqlThreads, ClosingBusyConnectionsNeverStallsTheLoopAndJoinsTheirThreadsBeforeAnswering) {
  test::TempHome home;
  test::PluginCallHost host(sql_only());
  // Taken with the host already running, so the loop's thread is included and any later growth
  // comes from connections.
  const std::size_t before = thread_count();
  constexpr int kBusy = 8;
  std::vector<std::unique_ptr<OutsideWriter>> writers;
  std::vector<std::uint64_t> inserts;
  for (int i = 0; i < kBusy; ++i) {
    const std::string db = "sqlite:busy" + std::to_string(i) + ".db";
    host.value("plugin:sql|load", {{"db", db}});
    host.value("plugin:sql|execute", run(db, "CREATE TABLE t (x)"));
    // Locks the file after its table has been created; taking the lock earlier would leave the
    // CREATE TABLE above waiting.
    writers.push_back(std::make_unique<OutsideWriter>(config_dir(home) / ("busy" + std::to_string(i) + ".db")));
    inserts.push_back(host.send("plugin:sql|execute", run(db, "INSERT INTO t VALUES (1)")));
  }
  // One thread per connection: eight loads add eight threads.
  EXPECT_EQ(thread_count(), before + kBusy);
  // Closes all eight connections while each has an insert queued. Those inserts came first, so
  // they must still run before the close can be answered.
  const auto close = host.send("plugin:sql|close", fw::Json::object());
  // The loop answers at once while every connection still waits on its file.
  const auto asked = std::chrono::steady_clock::now();
  // Asking to close an unknown name gives the loop something to answer without any database work,
  // so the time measured is the loop's own delay.
  EXPECT_EQ(host.value("plugin:sql|close", {{"db", "sqlite:unknown.db"}}), false);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(500));
  // The close can't be finished yet, since its connections are still held up by the writers.
  EXPECT_FALSE(host.answered(close));
  for (auto& writer : writers) writer->release();
  for (auto id : inserts) EXPECT_TRUE(host.wait(id).ok) << "a statement queued before the close was dropped";
  EXPECT_EQ(host.wait(close).value, true);
  // Compared without polling: the reply to the close promises that the threads have already been
  // joined, so a lingering one is an error.
  EXPECT_EQ(thread_count(), before) << "a closed connection's thread is still there";
}

TEST(SqlThreads, TheProgramEndsWithinItsWaitWhileConnectionsAreBusyAndClosesTheIdleOnes) {
  test::TempHome home;
  // Held in an optional so that the test picks the moment the host is destroyed and can time it,
  // while the temporary home stays in place.
  std::optional<test::PluginCallHost> host(std::in_place, sql_only());
  std::vector<std::unique_ptr<OutsideWriter>> writers;
  for (int i = 0; i < 4; ++i) {
    const std::string name = "held" + std::to_string(i) + ".db";
    host->value("plugin:sql|load", {{"db", "sqlite:" + name}});
    host->value("plugin:sql|execute", run("sqlite:" + name, "CREATE TABLE t (x)"));
    writers.push_back(std::make_unique<OutsideWriter>(config_dir(home) / name));
    // The id is dropped on purpose: the host goes away before this insert can be answered.
    host->send("plugin:sql|execute", run("sqlite:" + name, "INSERT INTO t VALUES (1)"));
  }
  for (const char* idle : {"sqlite:idle1.db", "sqlite:idle2.db"}) host->value("plugin:sql|load", {{"db", idle}});
  // Counts the loop's thread, four busy connections and two idle ones, on top of whatever else the
  // process runs. The later checks subtract from this number.
  const std::size_t running = thread_count();
  const auto asked = std::chrono::steady_clock::now();
  // Runs the host's destructor, which asks the application to exit and joins the loop's thread, so
  // the time taken covers the whole shutdown.
  host.reset();
  const auto took = std::chrono::steady_clock::now() - asked;
  // One wait for all of them, not one per connection.
  EXPECT_LT(took, fw::App::kPluginExitWait + std::chrono::milliseconds(800));
  // The lower bound shows that the shutdown did give the busy connections their time, with 100 ms
  // of slack for the clock.
  EXPECT_GE(took, fw::App::kPluginExitWait - std::chrono::milliseconds(100)) << "the busy connections were not waited for";
  // The loop's thread and the two idle connections' are gone; the four busy ones run on.
  EXPECT_EQ(thread_count(), running - 3);
  // The application is gone by now, but the four threads are still waiting on their files and can
  // finish once the locks are released.
  for (auto& writer : writers) writer->release();
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Three threads ended at shutdown and four more should end now, which makes seven. The ten
  // second limit turns a stuck thread into a failed check instead of an endless loop.
  while (thread_count() > running - 7 && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(thread_count(), running - 7) << "a busy connection did not end once its file was free";
}

}  // namespace
