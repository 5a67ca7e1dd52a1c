/*
 * Checks how the SQL plug-in binds parameters, splits scripts into statements and writes rows as
 * JSON. The fixture loads one database through a host, and its tests send queries to it and look
 * at the whole reply. The last test skips the host and calls sql_select directly on an in-memory
 * connection, to see the compact table text that it returns.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "framework/plugins/sql/sql_plugin.hpp"
#include "framework/plugins/sql/sql_statements.hpp"
#include "support/plugin_call_host.hpp"
#include "support/temp_home.hpp"

namespace {

// Behaviour of the native plug-in beyond the shared table: the page's Node adapter words these
// failures differently, so they are checked here only.
class SqlStatements : public ::testing::Test {
 protected:
  // The load can use db_ although it is declared last, because the body runs after all members are
  // initialised.
  SqlStatements() : host_(plugins()) { host_.value("plugin:sql|load", {{"db", db_}}); }

  // Static because it is called while host_ is still being constructed.
  static std::vector<std::unique_ptr<fw::Plugin>> plugins() {
    std::vector<std::unique_ptr<fw::Plugin>> list;
    list.push_back(std::make_unique<fw::SqlPlugin>());
    return list;
  }
  // Returns the reply with its ok flag and error instead of insisting on success, so the same
  // helper serves queries that should fail.
  test::CallReply call(const char* cmd, const std::string& query, fw::Json values = fw::Json::array()) {
    return host_.call(cmd, {{"db", db_}, {"query", query}, {"values", std::move(values)}});
  }

  // Declared before host_ so that the temporary home exists when the host starts and is removed
  // after the host is gone.
  test::TempHome home_;
  test::PluginCallHost host_;
  const std::string db_ = "sqlite:statements.db";
};

// Values are numbered from 1, so $2 with one value and $1 with none are both out of range, while
// :depth and $0 give no usable number at all.
TEST_F(SqlStatements, ParametersWithoutAValueOrANumberAreRefused) {
  const struct {
    const char* query;
    const char* values;
    const char* error;
  } cases[] = {
      {"SELECT $2 AS x", "[1]", "Binding the values failed: $2 has no value (1 given)"},
      {"SELECT $1 AS x", "[]", "Binding the values failed: $1 has no value (0 given)"},
      {"SELECT :depth AS x", "[1]", "Binding the values failed: parameter :depth has no number"},
      {"SELECT $0 AS x", "[1]", "Binding the values failed: parameter $0 has no number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    test::CallReply reply = call("plugin:sql|select", c.query, fw::Json::parse(c.values));
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.error, c.error);
  }
}

// SQLite treats :2 and @1 as names and would number them by first appearance, making :2 the first
// parameter. The expected row has "y" for :2, so the digits in the name must decide which value is
// bound.
TEST_F(SqlStatements, OtherNumberedFormsBindByTheirNumberToo) {
  const struct {
    const char* query;
    const char* rows;
  } cases[] = {
      {"SELECT ? AS a, ? AS b", R"([{"a":"x","b":"y"}])"},
      {"SELECT ?2 AS a, ?1 AS b", R"([{"a":"y","b":"x"}])"},
      {"SELECT :2 AS a, @1 AS b", R"([{"a":"y","b":"x"}])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    test::CallReply reply = call("plugin:sql|select", c.query, {"x", "y"});
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_EQ(reply.value, fw::Json::parse(c.rows));
  }
}

// Both inserts see the same values list, so $1 gives 10 and $1 + 1 gives 11. In the failing script
// the first insert stays, as nothing is rolled back, and the third never runs, which leaves 10, 11
// and 1.
TEST_F(SqlStatements, ExecuteRunsEveryStatementOfAScriptAndStopsAtTheFirstFailure) {
  test::CallReply script = call("plugin:sql|execute",
                                "CREATE TABLE a (x);\n-- a comment between statements\n"
                                "INSERT INTO a VALUES ($1); INSERT INTO a VALUES ($1 + 1);\n",
                                {10});
  ASSERT_TRUE(script.ok) << script.error;
  EXPECT_EQ(script.value, fw::Json::array({2, 2}));
  test::CallReply failing = call("plugin:sql|execute", "INSERT INTO a VALUES (1); INSERT INTO nowhere VALUES (2); INSERT INTO a VALUES (3)");
  EXPECT_EQ(failing.error, "no such table: nowhere");
  test::CallReply rows = call("plugin:sql|select", "SELECT x FROM a ORDER BY rowid");
  EXPECT_EQ(rows.value, fw::Json::parse(R"([{"x":10},{"x":11},{"x":1}])"));
}

TEST_F(SqlStatements, AQueryEndsAtAnEmbeddedNulCharacter) {
  // The length is given because a plain literal would stop at the NUL: 14 characters before it,
  // the NUL itself and 13 after it make 28.
  test::CallReply reply = call("plugin:sql|select", std::string("SELECT 1 AS a;\0SELECT 2 AS b", 28));
  ASSERT_TRUE(reply.ok) << reply.error;
  EXPECT_EQ(reply.value, fw::Json::parse(R"([{"a":1}])"));
}

// The byte ff can never occur in UTF-8, so it is replaced by U+FFFD while the A and B around it
// are kept.
TEST_F(SqlStatements, TextThatIsNotUtf8StillAnswersValidJson) {
  test::CallReply reply = call("plugin:sql|select", "SELECT CAST(x'41ff42' AS TEXT) AS t");
  ASSERT_TRUE(reply.ok) << reply.error;
  EXPECT_EQ(reply.value, fw::Json::parse(R"([{"t":"A\ufffdB"}])"));
}

// 1e999 overflows to infinity, which JSON cannot express, so it is answered as null. Rows of both
// statements share one array, yet each row has the column names of its own statement.
TEST_F(SqlStatements, RowTextEscapesWhatJsonNeedsAndKeepsEachStatementsColumnNames) {
  test::CallReply reply = call("plugin:sql|select",
                               "SELECT $1 AS \"we\"\"ird\", 1e999 AS inf, 2.0 AS two, 0.1 AS tenth; SELECT 3 AS other",
                               {std::string("q\"b\\s\n\t\x01\u00e9\U0001F30A")});
  ASSERT_TRUE(reply.ok) << reply.error;
  // Compared as text, because the order of the keys and the ".0" of a whole real number matter
  // here.
  EXPECT_EQ(reply.value.dump(),
            R"([{"we\"ird":"q\"b\\s\n\t\u0001é🌊","inf":null,"two":2.0,"tenth":0.1},{"other":3}])");
  EXPECT_TRUE(reply.value.at(0).at("two").is_number_float());
}

TEST_F(SqlStatements, BlobsComeBackAsByteArraysAndLargeIntegersStayExact) {
  // These are the two ends of the 64-bit range, which a double could not hold exactly at the upper
  // end. The lowest is written as a subtraction because its digits without the sign do not fit a
  // long long.
  test::CallReply reply = call("plugin:sql|select", "SELECT x'' AS empty, zeroblob(3) AS zeros, $1 AS big, $2 AS low",
                               {9223372036854775807LL, -9223372036854775807LL - 1});
  ASSERT_TRUE(reply.ok) << reply.error;
  EXPECT_EQ(reply.value.dump(), R"([{"empty":[],"zeros":[0,0,0],"big":9223372036854775807,"low":-9223372036854775808}])");
}

// The result alternates a list of column names with a list of rows. A new pair starts when the
// names differ from those of the last rows written, so a, b, a gives three pairs, whereas a, a, a
// gives one.
TEST(SqlSelectTable, NamesEachRunOfColumnsOnceAndSkipsStatementsWithoutRows) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  const struct {
    const char* query;
    const char* table;
  } cases[] = {
      {"SELECT 1 AS a WHERE 0", "[]"},
      {"SELECT 1 AS a, 'x' AS b UNION ALL SELECT 2, NULL", R"([["a","b"],[[1,"x"],[2,null]]])"},
      // Same names go on in one pair; a statement without rows or columns leaves no trace.
      {"SELECT 1 AS a; SELECT 2 AS a; SELECT 3 AS c WHERE 0; SELECT 4 AS a", R"([["a"],[[1],[2],[4]]])"},
      {"SELECT 1 AS a; CREATE TABLE t(x); SELECT 2 AS b; SELECT 3 AS a",
       R"([["a"],[[1]],["b"],[[2]],["a"],[[3]]])"},
  };
  // The cases share one connection, so a table created by one would still be there for the next.
  // EXPECT, unlike ASSERT, lets the loop go on to the close below.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(fw::sql_select(db, c.query, fw::Json::array()), c.table);
  }
  sqlite3_close(db);
}

}  // namespace
