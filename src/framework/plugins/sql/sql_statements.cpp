#include "framework/plugins/sql/sql_statements.hpp"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/util/error.hpp"
#include "framework/core/util/utf8.hpp"
#include "framework/plugins/sql/sql_binding.hpp"

namespace fw {

namespace {

struct Finalize {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

void append_json_string(std::string& out, const char* text, std::size_t size) {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  const auto* end = p + size;
  out += '"';
  while (p < end) {
    // Copy the longest run that needs no escaping in one go.
    const auto* run = p;
    while (p < end && *p >= 0x20 && *p < 0x80 && *p != '"' && *p != '\\') ++p;
    out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
    if (p == end) break;
    const unsigned char c = *p;
    if (c >= 0x80) {
      const std::size_t length =
          utf8_sequence_length(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(end));
      if (length == 0) {
        out += "\xEF\xBF\xBD";  // U+FFFD for the bad byte
        ++p;
      } else {
        out.append(reinterpret_cast<const char*>(p), length);
        p += length;
      }
      continue;
    }
    ++p;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  out += '"';
}

template <typename Number>
void append_number(std::string& out, Number value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void append_column_value(std::string& out, sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      append_number(out, static_cast<long long>(sqlite3_column_int64(statement, column)));
      return;
    case SQLITE_FLOAT: {
      const double value = sqlite3_column_double(statement, column);
      if (!std::isfinite(value)) {
        out += "null";
        return;
      }
      const std::size_t at = out.size();
      append_number(out, value);
      // A real stays a real for a strict reader: 3.0, not 3.
      if (out.find_first_of(".e", at) == std::string::npos) out += ".0";
      return;
    }
    case SQLITE_TEXT: {
      auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      append_json_string(out, text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
      return;
    }
    case SQLITE_BLOB: {
      auto bytes = static_cast<const unsigned char*>(sqlite3_column_blob(statement, column));
      const int size = sqlite3_column_bytes(statement, column);
      out += '[';
      for (int i = 0; i < size; ++i) {
        if (i) out += ',';
        append_number(out, static_cast<unsigned>(bytes[i]));
      }
      out += ']';
      return;
    }
    default:
      out += "null";
  }
}

// Prepares, binds and steps each statement of `query`; `on_row` sees every row.
std::int64_t run_statements(sqlite3* db, const std::string& query, const Json& values,
                            const std::function<void(sqlite3_stmt*)>& on_row,
                            const std::function<void(sqlite3_stmt*)>& on_prepared = nullptr) {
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
    if (on_prepared) on_prepared(statement.get());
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

std::string sql_select(sqlite3* db, const std::string& query, const Json& values, std::size_t limit) {
  std::string out = "[";
  std::string columns;       // the current statement's names, as a JSON array
  std::string open_columns;  // those of the pair whose rows are being written, if any
  const auto name_columns = [&columns](sqlite3_stmt* statement) {
    columns = "[";
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
      const char* name = sqlite3_column_name(statement, column);
      if (column) columns += ',';
      append_json_string(columns, name ? name : "", name ? std::strlen(name) : 0);
    }
    columns += ']';
  };
  const auto write_row = [&](sqlite3_stmt* statement) {
    // Rows under the same names as the open pair's go on in it; other names open a new pair.
    if (open_columns.empty() || columns != open_columns) {
      if (!open_columns.empty()) out += "],";
      out += columns;
      out += ",[";
      open_columns = columns;
    }
    if (out.back() != '[') out += ',';  // not the pair's first row
    out += '[';
    const int count = sqlite3_column_count(statement);
    for (int column = 0; column < count; ++column) {
      if (column) out += ',';
      append_column_value(out, statement, column);
      if (out.size() > limit) throw Error(kSqlReplyTooLarge);
    }
    out += ']';
  };
  run_statements(db, query, values, write_row, name_columns);
  if (!open_columns.empty()) out += ']';
  out += ']';
  return out;
}

}  // namespace fw
