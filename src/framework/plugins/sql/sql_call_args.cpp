/*
 * Turns the JSON arguments of the database commands into plain structs and strings, refusing a
 * wrong shape before a job is queued. Query texts are copied, but bound values stay in the
 * arguments and are only pointed to, so the caller must keep those arguments alive and unchanged
 * while the result is in use.
 */
#include "framework/plugins/sql/sql_call_args.hpp"

#include "framework/core/bridge/arg_reader.hpp"

namespace fw {

SqlStatementCall read_sql_statement_call(const Json& args, std::string_view command) {
  // Static because the returned call keeps its address after this function ends.
  static const Json empty = Json::array();
  const ArgReader reader(args, command);
  // Braced initialisers run left to right, so `db` is read before `query` and its error comes
  // first.
  SqlStatementCall call{reader.text("db"), reader.text("query"), &empty};
  if (const Json* values = reader.given("values")) {
    if (!values->is_array())
      reader.refuse("values", std::string("invalid type: ") + values->type_name() + ", expected a sequence");
    call.values = values;
  }
  return call;
}

SqlBatchCall read_sql_batch_call(const Json& args, std::string_view command) {
  static const Json empty = Json::array();
  const ArgReader reader(args, command);
  SqlBatchCall call{reader.text("db"), {}};
  const Json& statements = reader.required("statements");
  if (!statements.is_array())
    reader.refuse("statements", std::string("invalid type: ") + statements.type_name() + ", expected a sequence");
  call.statements.reserve(statements.size());
  for (std::size_t index = 0; index < statements.size(); ++index) {
    const Json& item = statements[index];
    // Counted from zero: a fault in the second statement is reported as "item 1: ".
    const std::string at = "item " + std::to_string(index) + ": ";
    if (!item.is_object())
      reader.refuse("statements", at + "invalid type: " + item.type_name() + ", expected a map");
    const auto query = item.find("query");
    if (query == item.end()) reader.refuse("statements", at + "missing field `query`");
    if (!query->is_string())
      reader.refuse("statements", at + "invalid type: " + query->type_name() + ", expected a string");
    SqlBatchCall::Statement statement{query->get<std::string>(), &empty};
    // Items are looked up directly, not through the reader, so null is tested here to count as
    // absent.
    if (const auto values = item.find("values"); values != item.end() && !values->is_null()) {
      if (!values->is_array())
        reader.refuse("statements", at + "invalid type: " + values->type_name() + ", expected a sequence");
      // Turns the iterator into the address of the array inside `args`; nothing is copied.
      statement.values = &*values;
    }
    call.statements.push_back(std::move(statement));
  }
  return call;
}

std::string read_sql_db(const Json& args, std::string_view command) { return ArgReader(args, command).text("db"); }

std::optional<std::string> read_sql_close_db(const Json& args) {
  const ArgReader reader(args, "close");
  if (!reader.given("db")) return std::nullopt;
  return reader.text("db");
}

}  // namespace fw
