#include "framework/plugins/sql/sql_call_args.hpp"

#include "framework/core/bridge/arg_reader.hpp"

namespace fw {

SqlStatementCall read_sql_statement_call(const Json& args, std::string_view command) {
  static const Json empty = Json::array();
  const ArgReader reader(args, command);
  SqlStatementCall call{reader.text("db"), reader.text("query"), &empty};
  if (const Json* values = reader.given("values")) {
    if (!values->is_array())
      reader.refuse("values", std::string("invalid type: ") + values->type_name() + ", expected a sequence");
    call.values = values;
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
