#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/util/json.hpp"

namespace fw {

/// An execute or select call's arguments, read once on the loop thread and moved into the job.
struct SqlStatementCall {
  std::string db;
  std::string query;
  /// The values bound to the query: an array inside the call's arguments (the job holds the
  /// call, so they live as long as it), or a shared empty one when absent or null.
  const Json* values = nullptr;
};

/// A select_batch call: selects that wait on nothing but each other's turn, run one after another
/// in one job, each answered on its own.
struct SqlBatchCall {
  struct Statement {
    std::string query;
    const Json* values = nullptr;  // as SqlStatementCall::values
  };
  std::string db;
  std::vector<Statement> statements;
};

/// Reads `db` and `statements`, an array of `{query, values}` objects, each read as a select's
/// `query` and `values` are, under the `statements` key with the item's index in the reason.
SqlBatchCall read_sql_batch_call(const Json& args, std::string_view command);

/// Reads `db`, `query` and `values` with the framework's argument errors
/// ("invalid args `<key>` for command `<command>`: <reason>"), in that order.
SqlStatementCall read_sql_statement_call(const Json& args, std::string_view command);

/// The `db` text of a load call.
std::string read_sql_db(const Json& args, std::string_view command);
/// The `db` text of a close call, or nothing (absent or null) to close every database.
std::optional<std::string> read_sql_close_db(const Json& args);

}  // namespace fw
