/*
 * Tests the SQL plug-in's select_batch command against a small table, through an application that
 * takes calls as page messages. The fixture loads the database and fills the table, `batch` sends
 * a list of statements, and `alone` runs one of them as a single select for comparison. Together
 * the tests cover per-item errors, order relative to neighbouring calls, argument checks and the
 * shared limit on reply size.
 */
#include <gtest/gtest.h>

#include "framework/plugins/sql/sql_plugin.hpp"
#include "support/plugin_call_host.hpp"
#include "support/temp_home.hpp"

namespace {

// Filled with push_back because a unique_ptr can't be copied out of an initializer list.
std::vector<std::unique_ptr<fw::Plugin>> sql_only() {
  std::vector<std::unique_ptr<fw::Plugin>> plugins;
  plugins.push_back(std::make_unique<fw::SqlPlugin>());
  return plugins;
}

fw::Json statement(const std::string& query, fw::Json values = fw::Json::array()) {
  return {{"query", query}, {"values", std::move(values)}};
}

class SqlBatch : public ::testing::Test {
 protected:
  // The load has to come first, since a statement on a name that isn't loaded fails. Afterwards
  // the table holds three rows with ids 1 to 3, which the counts in the tests below build on.
  void SetUp() override {
    host.value("plugin:sql|load", {{"db", db}});
    host.value("plugin:sql|execute",
               {{"db", db},
                {"query", "CREATE TABLE poi (id INTEGER PRIMARY KEY, project TEXT, name TEXT);"
                          "INSERT INTO poi (project, name) VALUES ('a', 'Reef'), ('a', 'Arch'), ('b', 'Wreck')"}});
  }
  // A batch refused as a whole is recorded as a test failure by value(). A single failing
  // statement isn't, because its error arrives inside the returned array.
  fw::Json batch(fw::Json statements) {
    return host.value("plugin:sql|select_batch", {{"db", db}, {"statements", std::move(statements)}});
  }
  // What one select alone answers: its rows, or its error as the batch words it.
  fw::Json alone(const fw::Json& item) {
    test::CallReply reply = host.call("plugin:sql|select", {{"db", db}, {"query", item["query"]}, {"values", item["values"]}});
    return reply.ok ? fw::Json{{"rows", reply.value}} : fw::Json{{"error", reply.error}};
  }

  // Members are built in the order declared: the temporary home must exist before the host starts
  // its application, and it is removed after the host has stopped.
  test::TempHome home;
  test::PluginCallHost host{sql_only()};
  const std::string db = "sqlite:batch.db";
};

TEST_F(SqlBatch, EachSelectAnswersInOrderWhatItWouldAloneAndAFailureStaysItsOwn) {
  const fw::Json statements = fw::Json::array({
      statement("SELECT name FROM poi WHERE project = $1 ORDER BY id", {"a"}),
      statement("SELECT * FROM missing"),
      statement("SELECT count(*) AS n, $1 AS tag FROM poi", {"x"}),
      statement("SELECT name FROM poi WHERE project = $1", {"none"}),
      statement("SELECT $2 AS too_few", {"a"}),
      // Statements of one query under other column names, as a lone select reads them.
      statement("SELECT 1 AS one; SELECT 'two' AS two"),
      // The same lockdown as a lone select.
      statement("SELECT fts3_tokenizer('evil', X'4141414141414141') AS p"),
  });
  const fw::Json results = batch(statements);
  ASSERT_EQ(results.size(), statements.size());
  for (std::size_t i = 0; i < statements.size(); ++i) {
    SCOPED_TRACE(statements[i]["query"].get<std::string>());
    // Running the statement a second time is a fair comparison because these are selects that
    // leave the table as it was.
    EXPECT_EQ(results[i], alone(statements[i]));
  }
  // Fixed results are checked as well, since the comparison above would also pass if the batch and
  // the lone select were wrong in the same way.
  EXPECT_EQ(results[0], fw::Json::parse(R"({"rows":[{"name":"Reef"},{"name":"Arch"}]})"));
  EXPECT_EQ(results[1], fw::Json::parse(R"({"error":"no such table: missing"})"));
  // A select that matches no row is a success with an empty list, not an error.
  EXPECT_EQ(results[3], fw::Json::parse(R"({"rows":[]})"));
  EXPECT_EQ(results[5], fw::Json::parse(R"({"rows":[{"one":1},{"two":"two"}]})"));
  // A batch without statements is accepted and answers an empty array.
  EXPECT_EQ(batch(fw::Json::array()), fw::Json::array());
}

TEST_F(SqlBatch, RunsInCallOrderBetweenTheStatementsSentAroundIt) {
  // Sent without waiting: the batch sees the insert before it and not the delete after it.
  const auto insert = host.send("plugin:sql|execute", {{"db", db}, {"query", "INSERT INTO poi (project, name) VALUES ('a', 'Pinnacle')"}});
  const auto selects = host.send(
      "plugin:sql|select_batch",
      {{"db", db}, {"statements", fw::Json::array({statement("SELECT count(*) AS n FROM poi"), statement("SELECT max(id) AS id FROM poi")})}});
  const auto removal = host.send("plugin:sql|execute", {{"db", db}, {"query", "DELETE FROM poi"}});
  EXPECT_TRUE(host.wait(insert).ok);
  // Three rows from SetUp and the one insert make a count and a highest id of 4. Had the delete
  // run first, the count would be 0; had the insert run late, it would be 3.
  EXPECT_EQ(host.wait(selects).value, fw::Json::parse(R"([{"rows":[{"n":4}]},{"rows":[{"id":4}]}])"));
  EXPECT_TRUE(host.wait(removal).ok);
}

TEST_F(SqlBatch, ArgumentsAreCheckedBeforeAnyStatementRuns) {
  // In the third and fourth cases a well-formed delete stands at item 0 and the faulty entry at
  // item 1. Checking items one by one while running them would empty the table before the error
  // came up, so the whole list has to be checked first. The item number in the error counts from
  // 0.
  const struct {
    const char* args;
    const char* error;
  } cases[] = {
      {R"({"db":"sqlite:batch.db"})",
       "invalid args `statements` for command `select_batch`: command select_batch missing required key statements"},
      {R"({"db":"sqlite:batch.db","statements":{"query":"SELECT 1"}})",
       "invalid args `statements` for command `select_batch`: invalid type: object, expected a sequence"},
      {R"({"db":"sqlite:batch.db","statements":[{"query":"DELETE FROM poi"},"SELECT 1"]})",
       "invalid args `statements` for command `select_batch`: item 1: invalid type: string, expected a map"},
      {R"({"db":"sqlite:batch.db","statements":[{"query":"DELETE FROM poi"},{"values":[]}]})",
       "invalid args `statements` for command `select_batch`: item 1: missing field `query`"},
      {R"({"db":"sqlite:batch.db","statements":[{"query":"DELETE FROM poi","values":"a"}]})",
       "invalid args `statements` for command `select_batch`: item 0: invalid type: string, expected a sequence"},
      {R"({"db":"sqlite:never.db","statements":[{"query":"DELETE FROM poi"}]})",
       "Running the statement failed: database sqlite:never.db is not loaded"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(host.error("plugin:sql|select_batch", fw::Json::parse(c.args)), c.error);
  }
  // None of the refused batches ran its delete; values may be left out.
  EXPECT_EQ(batch(fw::Json::parse(R"([{"query":"SELECT count(*) AS n FROM poi"}])")),
            fw::Json::parse(R"([{"rows":[{"n":3}]}])"));
}

TEST_F(SqlBatch, TheRepliesTogetherStayUnder256MiB) {
  // Two rows of 100 MiB each fit a lone select; the second batch item passes the shared cap.
  const fw::Json big = statement("SELECT length(t) AS n FROM (SELECT printf('%.*c', 100 * 1024 * 1024, 'x') AS t)");
  const fw::Json text = statement("SELECT printf('%.*c', 100 * 1024 * 1024, 'x') AS t");
  // Each text is 104857600 bytes. Two make 209715200, below the limit of 268435456, and a third
  // would bring the total to 314572800.
  const fw::Json results = batch(fw::Json::array({text, text, text, big}));
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[0]["rows"][0]["t"].get<std::string>().size(), 100u * 1024 * 1024);
  EXPECT_EQ(results[1]["rows"][0]["t"].get<std::string>().size(), 100u * 1024 * 1024);
  // The item that crosses the limit gets the error in its own place, and the two large results
  // before it are kept.
  EXPECT_EQ(results[2], fw::Json::parse(R"({"error":"The query's result is larger than 256 MiB; select fewer rows or smaller values."})"));
  // A refused item doesn't end the batch or use up the rest of the limit: this small reply still
  // fits beside the first two.
  EXPECT_EQ(results[3], fw::Json::parse(R"({"rows":[{"n":104857600}]})"));
}

}  // namespace
