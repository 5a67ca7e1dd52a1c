#pragma once
#include "framework/core/util/json.hpp"

struct sqlite3_stmt;

namespace fw {

/// Binds each parameter of `statement` to the value its number names: "$3" (also "?3", ":3",
/// "@3") takes values[2] wherever it appears in the text, and a bare "?" takes the value of its
/// position. SQLite itself numbers "$N" parameters by first appearance, which would swap values
/// in a statement that uses "$3" before "$1". Throws Error for an unnumbered name or a number
/// without a value.
void bind_sql_values(sqlite3_stmt* statement, const Json& values);

}  // namespace fw
