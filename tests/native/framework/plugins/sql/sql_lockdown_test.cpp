#include <gtest/gtest.h>

#include <filesystem>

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

fw::Json run(const std::string& db, const std::string& query) {
  return {{"db", db}, {"query", query}, {"values", fw::Json::array()}};
}

TEST(SqlLockdown, StatementsThatReachOtherFilesOrMemoryAreRefusedWithSqlitesText) {
  test::TempHome home;
  test::PluginCallHost host(sql_only());
  const std::string db = "sqlite:velmora3.db";
  host.value("plugin:sql|load", {{"db", db}});
  host.value("plugin:sql|execute", run(db, "CREATE TABLE kept (x)"));
  const fs::path outside = home.root() / "outside.db";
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(host.error(c.select ? "plugin:sql|select" : "plugin:sql|execute", run(db, c.query)), c.error);
  }
  EXPECT_FALSE(fs::exists(outside));
  // Reading one gives no address of the host's memory.
  EXPECT_EQ(host.value("plugin:sql|select", run(db, "SELECT fts3_tokenizer('simple') AS p")),
            fw::Json::parse(R"([{"p":null}])"));
  // The connection still works and its table is intact.
  EXPECT_EQ(host.value("plugin:sql|select", run(db, "SELECT count(*) AS n FROM kept")), fw::Json::parse(R"([{"n":0}])"));
}

TEST(SqlLockdown, OpenDatabasesAreCappedAndClosingOneMakesRoom) {
  test::TempHome home;
  test::PluginCallHost host(sql_only());
  auto name = [](std::size_t n) { return "sqlite:db-" + std::to_string(n) + ".db"; };
  for (std::size_t n = 0; n < fw::SqlPlugin::kMaxOpenDatabases; ++n) host.value("plugin:sql|load", {{"db", name(n)}});
  const std::string extra = name(fw::SqlPlugin::kMaxOpenDatabases);
  EXPECT_EQ(host.error("plugin:sql|load", {{"db", extra}}),
            "Loading the database failed: 16 databases are open already; close one first");
  EXPECT_FALSE(fs::exists(home.root() / "config" / "com.velmora3.app" / (extra.substr(7))));
  // Loading one that is open already takes no new slot.
  EXPECT_EQ(host.value("plugin:sql|load", {{"db", name(0)}}), name(0));
  host.value("plugin:sql|close", {{"db", name(3)}});
  EXPECT_EQ(host.value("plugin:sql|load", {{"db", extra}}), extra);
}

}  // namespace
