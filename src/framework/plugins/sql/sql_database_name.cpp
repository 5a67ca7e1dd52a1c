#include "framework/plugins/sql/sql_database_name.hpp"

#include "framework/core/util/error.hpp"

namespace fw {

std::string sql_database_file_name(const std::string& db) {
  constexpr std::string_view scheme = "sqlite:";
  if (db.compare(0, scheme.size(), scheme) != 0)
    throw Error("Loading the database failed: " + db + " is not a sqlite: database name");
  std::string file = db.substr(scheme.size());
  // A name that could leave the configuration folder, or that SQLite reads specially, is refused.
  bool plain = !file.empty() && file != "." && file != ".." && file.find('/') == std::string::npos &&
               file.find('\\') == std::string::npos && file.find('\0') == std::string::npos && file[0] != ':' &&
               file.compare(0, 5, "file:") != 0;
  if (!plain) throw Error("Loading the database failed: " + db + " does not name a plain file in the configuration folder");
  return file;
}

}  // namespace fw
