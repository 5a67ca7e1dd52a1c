#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/core/util/json.hpp"

struct sqlite3;

namespace fw {

/// The longest text, blob or row a database lets a statement make.
inline constexpr int kSqlLengthMax = 256 * 1024 * 1024;
/// The most a select's reply may weigh as text; a larger result rejects the call.
inline constexpr std::size_t kSqlReplyMax = 256u * 1024 * 1024;
inline constexpr const char* kSqlReplyTooLarge =
    "The query's result is larger than 256 MiB; select fewer rows or smaller values.";

struct SqlExecuteResult {
  std::int64_t rows_affected = 0;
  std::int64_t last_insert_id = 0;
};

/// Runs every statement of `query` in turn, each with its parameters bound from `values` by
/// number. Rows a statement yields are dropped. Throws Error with the database's own text.
SqlExecuteResult sql_execute(sqlite3* db, const std::string& query, const Json& values);

/// As sql_execute, keeping the rows, written straight into the table text of the reply
/// (Invocation::resolve_table): `[columns, rows, …]`, a pair for each run of statements with the
/// same column names that yielded rows, each row an array of values in its SQLite type (integer,
/// real, text, null; a blob as an array of byte numbers; a real that is not finite as null).
/// Text that is not UTF-8 has each bad sequence replaced by U+FFFD, so the reply stays JSON.
/// Throws Error(kSqlReplyTooLarge) once the reply passes `limit` (a batch's share of kSqlReplyMax).
std::string sql_select(sqlite3* db, const std::string& query, const Json& values, std::size_t limit = kSqlReplyMax);

}  // namespace fw
