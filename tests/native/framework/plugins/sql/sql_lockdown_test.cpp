/*
 * Checks the limits the SQL plug-in sets on its callers: which statements it refuses, how many
 * databases may be open, how large a result may grow, and what a close does to work already sent.
 * Every test makes a temporary home and then a host that carries just this plug-in, and talks to
 * it through load, execute, select and close commands. A database has to be loaded before
 * statements can name it. Where timing matters, commands go out with send and their replies are
 * collected later by id, so that several are under way at once.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "framework/plugins/sql/sql_plugin.hpp"
#include "support/plugin_call_host.hpp"
#include "support/temp_home.hpp"

namespace {

namespace fs = std::filesystem;

std::vector<std::unique_ptr<fw::Plugin>> sql_only() {
  // Filled with push_back because an initializer list can only copy its elements, and a unique_ptr
  // cannot be copied.
  std::vector<std::unique_ptr<fw::Plugin>> plugins;
  plugins.push_back(std::make_unique<fw::SqlPlugin>());
  return plugins;
}

// Builds the arguments that select and execute share. The values list is present but empty, as no
// query in these tests has parameters.
fw::Json run(const std::string& db, const std::string& query) {
  return {{"db", db}, {"query", query}, {"values", fw::Json::array()}};
}

TEST(SqlLockdown, StatementsThatReachOtherFilesOrMemoryAreRefusedWithSqlitesText) {
  test::TempHome home;
  test::PluginCallHost host(sql_only());
  const std::string db = "sqlite:velmora3.db";
  host.value("plugin:sql|load", {{"db", db}});
  host.value("plugin:sql|execute", run(db, "CREATE TABLE kept (x)"));
  // Lies directly in the temporary home, not in the config folder where the plug-in keeps its
  // databases, so a file found here can only come from a statement that got out.
  const fs::path outside = home.root() / "outside.db";
  // Errors are compared as whole texts, so a statement that fails for another reason, such as a
  // syntax error, does not pass. The zeroblob case asks for 314,572,800 bytes, which is below
  // SQLite's usual limit of 1,000,000,000, so its refusal depends on a lower limit being set on
  // the connection.
  const struct {
    bool select;
    std::string query;
    const char* error;
  } cases[] = {
      {false, "ATTACH DATABASE '" + outside.string() + "' AS other", "not authorized"},
      {false, "ATTACH DATABASE ':memory:' AS scratch", "not authorized"},
      {false, "DETACH DATABASE main", "not authorized"},
      // VACUUM attaches a scratch file while it runs, so it is refused then.
      {false, "VACUUM INTO '" + outside.string() + "'", "authorization denied"},
      {false, "VACUUM", "authorization denied"},
      // Setting a tokenizer takes a raw pointer from the caller.
      {true, "SELECT fts3_tokenizer('evil', X'4141414141414141') AS p", "fts3tokenize disabled"},
      {false, "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = 'x' WHERE name = 'kept'",
       "table sqlite_master may not be modified"},
      // Either would move SQLite's own files, for the whole process, to a folder the page names.
      {false, "PRAGMA temp_store_directory = '" + home.root().string() + "'", "not authorized"},
      {false, "PRAGMA Data_Store_Directory = '" + home.root().string() + "'", "not authorized"},
      {true, "SELECT length(zeroblob(300 * 1024 * 1024)) AS n", "string or blob too big"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(host.error(c.select ? "plugin:sql|select" : "plugin:sql|execute", run(db, c.query)), c.error);
  }
  // ATTACH and VACUUM INTO both create their target file, so its absence shows that they were
  // stopped before touching the disk.
  EXPECT_FALSE(fs::exists(outside));
  // Reading one gives no address of the host's memory.
  EXPECT_EQ(host.value("plugin:sql|select", run(db, "SELECT fts3_tokenizer('simple') AS p")),
            fw::Json::parse(R"([{"p":null}])"));
  // The connection still works and its table is intact.
  EXPECT_EQ(host.value("plugin:sql|select", run(db, "SELECT count(*) AS n FROM kept")), fw::Json::parse(R"([{"n":0}])"));
}

// Fills every slot, then checks three things in turn: a further load is refused, a repeated load
// of an open database still succeeds, and a close lets the refused one in.
TEST(SqlLockdown, OpenDatabasesAreCappedAndClosingOneMakesRoom) {
  test::TempHome home;
  test::PluginCallHost host(sql_only());
  auto name = [](std::size_t n) { return "sqlite:db-" + std::to_string(n) + ".db"; };
  for (std::size_t n = 0; n < fw::SqlPlugin::kMaxOpenDatabases; ++n) host.value("plugin:sql|load", {{"db", name(n)}});
  // Names run from 0, so with 16 slots the loop opens db-0 to db-15 and this one is db-16.
  const std::string extra = name(fw::SqlPlugin::kMaxOpenDatabases);
  EXPECT_EQ(host.error("plugin:sql|load", {{"db", extra}}),
            "Loading the database failed: 16 databases are open already; close one first");
  // substr(7) drops the "sqlite:" prefix, leaving the file name db-16.db. A refused load must not
  // leave an empty database file behind.
  EXPECT_FALSE(fs::exists(home.root() / "config" / "com.velmora3.app" / (extra.substr(7))));
  // Loading one that is open already takes no new slot.
  EXPECT_EQ(host.value("plugin:sql|load", {{"db", name(0)}}), name(0));
  host.value("plugin:sql|close", {{"db", name(3)}});
  EXPECT_EQ(host.value("plugin:sql|load", {{"db", extra}}), extra);
}

// How many threads the process has now.
std::size_t thread_count() {
  std::size_t count = 0;
  // Linux lists one directory entry here for each thread of the process.
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/task")) ++count;
  return count;
}

TEST(SqlLockdown, AClosedConnectionStopsItsRunawayQueryAndCountsUntilItsThreadEnds) {
  test::TempHome home;
  test::PluginCallHost host(sql_only());
  // The recursion has no end condition, and max() must see all rows before it can give one, so
  // this query never finishes by itself.
  const std::string forever = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT max(i) FROM n";
  auto name = [](std::size_t n) { return "sqlite:spin-" + std::to_string(n) + ".db"; };
  // Taken after the host has started, so that its own threads are part of the baseline and just
  // those added by the loads below can make a difference.
  const std::size_t before = thread_count();
  std::vector<std::uint64_t> runaways;
  for (std::size_t n = 0; n < fw::SqlPlugin::kMaxOpenDatabases; ++n) {
    host.value("plugin:sql|load", {{"db", name(n)}});
    runaways.push_back(host.send("plugin:sql|select", run(name(n), forever)));
  }
  // Closed while spinning: the slots stay taken until the threads are gone.
  const auto started = std::chrono::steady_clock::now();
  // Naming no database closes all of them, which is why every runaway below must end. It is sent
  // without waiting, so that the next load arrives while the close is still under way.
  const auto closed = host.send("plugin:sql|close", fw::Json::object());
  const std::string extra = "sqlite:after.db";
  EXPECT_EQ(host.error("plugin:sql|load", {{"db", extra}}),
            "Loading the database failed: 16 databases are open already; close one first");
  for (auto id : runaways) {
    const auto reply = host.wait(id);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.error, "interrupted");
  }
  EXPECT_TRUE(host.wait(closed).ok);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  // Compared after the close has replied, so that reply must not come before the connections'
  // threads have ended.
  EXPECT_EQ(thread_count(), before);
  EXPECT_EQ(host.value("plugin:sql|load", {{"db", extra}}), extra);
}

// The counterpart of the runaway test: short writes sent ahead of a close are carried out, not
// interrupted.
TEST(SqlLockdown, StatementsQueuedBeforeACloseStillRun) {
  test::TempHome home;
  test::PluginCallHost host(sql_only());
  const std::string db = "sqlite:kept.db";
  host.value("plugin:sql|load", {{"db", db}});
  host.value("plugin:sql|execute", run(db, "CREATE TABLE t (x)"));
  std::vector<std::uint64_t> writes;
  // None of the 50 replies is awaited here, so writes can still be waiting when the close is sent.
  for (int i = 0; i < 50; ++i) writes.push_back(host.send("plugin:sql|execute", run(db, "INSERT INTO t VALUES (1)")));
  EXPECT_TRUE(host.call("plugin:sql|close", {{"db", db}}).ok);
  for (auto id : writes) EXPECT_TRUE(host.wait(id).ok);
  // The close gave up the connection, so the database is loaded again and the count is read from
  // what reached the file.
  host.value("plugin:sql|load", {{"db", db}});
  EXPECT_EQ(host.value("plugin:sql|select", run(db, "SELECT count(*) AS n FROM t")), fw::Json::parse(R"([{"n":50}])"));
}

// The recursion makes five rows of 64 MiB, 320 MiB in total against a cap of 256 MiB. The whole
// call is rejected with no partial rows, and the small select afterwards shows that the connection
// remains usable.
TEST(SqlLockdown, AResultOver256MiBRejectsItsCall) {
  test::TempHome home;
  test::PluginCallHost host(sql_only());
  const std::string db = "sqlite:big.db";
  host.value("plugin:sql|load", {{"db", db}});
  // Each row is 64 MiB of text; five of them pass the cap.
  EXPECT_EQ(host.error("plugin:sql|select",
                       run(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5) "
                               "SELECT i, printf('%.*c', 64 * 1024 * 1024, 'x') AS t FROM n")),
            "The query's result is larger than 256 MiB; select fewer rows or smaller values.");
  EXPECT_EQ(host.value("plugin:sql|select", run(db, "SELECT 1 AS one")), fw::Json::parse(R"([{"one":1}])"));
}

}  // namespace
