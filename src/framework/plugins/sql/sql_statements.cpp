#include "framework/plugins/sql/sql_statements.hpp"

#include <sqlite3.h>

#include <functional>
#include <memory>

#include "framework/core/error.hpp"
#include "framework/plugins/sql/sql_binding.hpp"

namespace fw {

namespace {

struct Finalize {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

Json column_value(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      return sqlite3_column_int64(statement, column);
    case SQLITE_FLOAT:
      return sqlite3_column_double(statement, column);
    case SQLITE_TEXT: {
      auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
    }
    case SQLITE_BLOB: {
      auto bytes = static_cast<const unsigned char*>(sqlite3_column_blob(statement, column));
      int size = sqlite3_column_bytes(statement, column);
      Json array = Json::array();
      array.get_ref<Json::array_t&>().reserve(static_cast<std::size_t>(size));
      for (int i = 0; i < size; ++i) array.push_back(bytes[i]);
      return array;
    }
    default:
      return nullptr;
  }
}

// Prepares, binds and steps each statement of `query`; `on_row` sees every row.
std::int64_t run_statements(sqlite3* db, const std::string& query, const Json& values,
                            const std::function<void(sqlite3_stmt*)>& on_row) {
  std::int64_t rows_affected = 0;
  const char* next = query.c_str();
  const char* end = next + query.size();
  while (next < end) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, next, static_cast<int>(end - next), &raw, &tail) != SQLITE_OK)
      throw Error(sqlite3_errmsg(db));
    Statement statement(raw);
    // SQLite reads no further than a NUL character, which leaves `tail` where it was.
    if (tail == next) break;
    next = tail;
    if (!statement) continue;  // only blanks or a comment were left
    bind_sql_values(statement.get(), values);
    std::int64_t total_before = sqlite3_total_changes64(db);
    int step;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW)
      if (on_row) on_row(statement.get());
    if (step != SQLITE_DONE) throw Error(sqlite3_errmsg(db));
    // sqlite3_changes keeps the count of the last INSERT, UPDATE or DELETE, so a statement that
    // changed nothing (a CREATE after an INSERT) must not report it again.
    if (sqlite3_total_changes64(db) != total_before) rows_affected += sqlite3_changes64(db);
  }
  return rows_affected;
}

}  // namespace

SqlExecuteResult sql_execute(sqlite3* db, const std::string& query, const Json& values) {
  SqlExecuteResult result;
  result.rows_affected = run_statements(db, query, values, nullptr);
  result.last_insert_id = sqlite3_last_insert_rowid(db);
  return result;
}

Json sql_select(sqlite3* db, const std::string& query, const Json& values) {
  Json rows = Json::array();
  run_statements(db, query, values, [&rows](sqlite3_stmt* statement) {
    Json row = Json::object();
    int columns = sqlite3_column_count(statement);
    for (int column = 0; column < columns; ++column)
      row[sqlite3_column_name(statement, column)] = column_value(statement, column);
    rows.push_back(std::move(row));
  });
  return rows;
}

}  // namespace fw
