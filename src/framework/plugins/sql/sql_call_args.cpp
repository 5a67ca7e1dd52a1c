#include "framework/plugins/sql/sql_call_args.hpp"

#include "framework/core/error.hpp"

namespace fw {

void SqlCallArgs::refuse(const char* key, const std::string& reason) const {
  throw Error(std::string("invalid args `") + key + "` for command `" + command_ + "`: " + reason);
}

const std::string& SqlCallArgs::text(const char* key) const {
  auto it = args_.find(key);
  if (it == args_.end()) refuse(key, "command " + command_ + " missing required key " + key);
  if (!it->is_string()) refuse(key, std::string("invalid type: ") + it->type_name() + ", expected a string");
  return it->get_ref<const std::string&>();
}

const Json& SqlCallArgs::values() const {
  static const Json empty = Json::array();
  auto it = args_.find("values");
  if (it == args_.end() || it->is_null()) return empty;
  if (!it->is_array()) refuse("values", std::string("invalid type: ") + it->type_name() + ", expected a sequence");
  return *it;
}

}  // namespace fw
