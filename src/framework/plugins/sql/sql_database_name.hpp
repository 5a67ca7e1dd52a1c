#pragma once
#include <string>

namespace fw {

/// The file inside the configuration folder that a database name such as "sqlite:velmora3.db"
/// stands for. Only a plain file name is accepted, so a page cannot open a database elsewhere;
/// anything else throws Error.
std::string sql_database_file_name(const std::string& db);

}  // namespace fw
