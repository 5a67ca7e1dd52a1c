// One select of 200 rows of 15 columns, as the project's point list reads them, turned into the
// reply text the page receives.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "framework/plugins/sql/sql_statements.hpp"

#include "baseline.hpp"

// Fills an in-memory SQLite table once, then times selecting it whole as text. Filling and closing
// stay outside the timed loop.
const char* const bench::kBaseline =
    "none (the select's time stands alone)";

namespace {

// The caller owns the returned handle and has to close it, which also discards the data.
sqlite3* filled_database() {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  std::string columns, marks;
  for (int c = 0; c < 15; ++c) {
    columns += (c ? ",c" : "c") + std::to_string(c);
    // Placeholders count from 1 while columns count from 0, so c0 pairs with $1 and c14 with $15.
    marks += (c ? ",$" : "$") + std::to_string(c + 1);
  }
  fw::sql_execute(db, "CREATE TABLE t(" + columns + ")", fw::Json::array());
  for (int r = 0; r < 200; ++r) {
    fw::Json values = fw::Json::array();
    for (int c = 0; c < 15; ++c) {
      // Columns 0, 3, 6, 9 and 12 hold numbers and the other ten text: row 3 gets 4.5 and "text
      // value 3".
      if (c % 3 == 0) values.push_back(r * 1.5);
      else values.push_back("text value " + std::to_string(r));
    }
    fw::sql_execute(db, "INSERT INTO t VALUES(" + marks + ")", values);
  }
  return db;
}

void BM_SelectRowsToReplyText(benchmark::State& state) {
  sqlite3* db = filled_database();
  for (auto _ : state) {
    std::string text = fw::sql_select(db, "SELECT * FROM t", fw::Json::array());
    benchmark::DoNotOptimize(text);
  }
  sqlite3_close(db);
}
BENCHMARK(BM_SelectRowsToReplyText)->Unit(benchmark::kMicrosecond);

}  // namespace
