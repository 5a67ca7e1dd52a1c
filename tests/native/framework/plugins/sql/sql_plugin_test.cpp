/*
 * Plays a JSON table of SQL cases against the plug-in and compares each reply with the one the
 * table gives. A case gets its own database and runs its steps in order, so later steps can build
 * on tables and rows made by earlier ones. A second test checks the strict JSON comparison that
 * the first relies on.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "framework/plugins/sql/sql_plugin.hpp"
#include "json_strict_equal.hpp"
#include "support/plugin_call_host.hpp"
#include "support/temp_home.hpp"

namespace {

// The shared table of SQL cases; the page's Node adapter runs the same file.
fw::Json load_cases() {
  std::ifstream file(SQL_CASES_JSON);
  // The macro must expand to a string literal, since it is joined to the message here.
  if (!file) throw std::runtime_error("Reading the SQL cases failed: cannot open " SQL_CASES_JSON);
  return fw::Json::parse(file);
}

std::vector<std::unique_ptr<fw::Plugin>> sql_only() {
  std::vector<std::unique_ptr<fw::Plugin>> plugins;
  plugins.push_back(std::make_unique<fw::SqlPlugin>());
  return plugins;
}

TEST(SqlCases, EveryStepAnswersWhatTheSharedTableSays) {
  test::TempHome home;
  test::PluginCallHost host(sql_only());
  fw::Json cases = load_cases();
  // Without this an empty table would pass with nothing checked.
  ASSERT_FALSE(cases["cases"].empty());
  int index = 0;
  for (const auto& sql_case : cases["cases"]) {
    SCOPED_TRACE(sql_case["name"].get<std::string>());
    // A database of its own per case, so each starts empty.
    std::string db = "sqlite:case-" + std::to_string(index++) + ".db";
    ASSERT_EQ(host.value("plugin:sql|load", {{"db", db}}), db);
    int number = 0;
    for (const auto& step : sql_case["steps"]) {
      // The key that holds the query also picks the command: a step with "select" is a select, and
      // one without it must have "execute".
      bool select = step.contains("select");
      std::string query = step[select ? "select" : "execute"];
      SCOPED_TRACE("step " + std::to_string(++number) + ": " + query);
      fw::Json args{{"db", db}, {"query", query}, {"values", step.value("values", fw::Json::array())}};
      test::CallReply reply = host.call(select ? "plugin:sql|select" : "plugin:sql|execute", args);
      if (step.contains("error")) {
        EXPECT_FALSE(reply.ok) << "answered " << reply.value.dump();
        EXPECT_EQ(reply.error, step["error"].get<std::string>());
      } else {
        // Stops the whole test, not just this step, because the following steps may need what this
        // one should have done.
        ASSERT_TRUE(reply.ok) << reply.error;
        EXPECT_EQ(test::json_difference(step["expect"], reply.value), "");
      }
    }
  }
}

TEST(SqlCases, TheStrictComparisonTellsIntegersFromRealsAndKeyOrder) {
  // The table's promise about types rests on this comparison, so its own faults would hide others.
  const struct {
    const char* expected;
    const char* actual;
    bool equal;
  } cases[] = {
      {R"([{"a":1,"b":2.5}])", R"([{"a":1,"b":2.5}])", true},
      {R"({"r":3.0})", R"({"r":3})", false},
      {R"({"i":3})", R"({"i":3.0})", false},
      {R"({"a":1,"b":2})", R"({"b":2,"a":1})", false},
      {R"({"a":1})", R"({"a":1,"b":2})", false},
      {R"([1,2])", R"([1])", false},
      {R"(null)", R"(0)", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.expected) + " vs " + c.actual);
    // json_difference describes the first argument's mismatch with the second and gives empty text
    // when they agree, so empty() is compared with the expected verdict.
    EXPECT_EQ(test::json_difference(fw::Json::parse(c.expected), fw::Json::parse(c.actual)).empty(), c.equal);
  }
}

}  // namespace
