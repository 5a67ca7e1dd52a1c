#include "framework/plugins/sql/sql_binding.hpp"

#include <sqlite3.h>

#include <cstdint>
#include <limits>
#include <string>

#include "framework/core/bridge/byte_array_codec.hpp"
#include "framework/core/bridge/page_message_reader.hpp"
#include "framework/core/util/error.hpp"
#include "framework/core/bridge/json_text.hpp"

namespace fw {

namespace {

// The 1-based value number a parameter stands for, or 0 when its name carries none.
std::size_t parameter_number(const char* name, int index) {
  if (!name) return static_cast<std::size_t>(index);  // a bare "?"
  std::string_view digits(name + 1);
  if (digits.empty() || digits.size() > 9) return 0;
  std::size_t number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + static_cast<std::size_t>(c - '0');
  }
  return number;
}

int bind_one(sqlite3_stmt* statement, int index, const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return sqlite3_bind_null(statement, index);
    case Json::value_t::boolean:
      return sqlite3_bind_int64(statement, index, value.get<bool>() ? 1 : 0);
    case Json::value_t::number_integer:
      return sqlite3_bind_int64(statement, index, value.get<std::int64_t>());
    case Json::value_t::number_unsigned: {
      auto number = value.get<std::uint64_t>();
      // Beyond SQLite's integer range the value can only be kept approximately.
      if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return sqlite3_bind_double(statement, index, static_cast<double>(number));
      return sqlite3_bind_int64(statement, index, static_cast<std::int64_t>(number));
    }
    case Json::value_t::number_float:
      return sqlite3_bind_double(statement, index, value.get<double>());
    case Json::value_t::string: {
      const auto& text = value.get_ref<const std::string&>();
      return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    case Json::value_t::binary: {
      // A long byte array arrives as a byte node; like any array it is stored as its JSON text.
      std::string text = encode_byte_array(value.get_binary());
      return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    default: {
      // Arrays and objects are stored as their JSON text, byte arrays inside them too.
      Json plain = value;
      expand_byte_nodes(plain);
      std::string text = json_text(plain);
      return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
  }
}

}  // namespace

void bind_sql_values(sqlite3_stmt* statement, const Json& values) {
  int count = sqlite3_bind_parameter_count(statement);
  for (int index = 1; index <= count; ++index) {
    const char* name = sqlite3_bind_parameter_name(statement, index);
    std::size_t number = parameter_number(name, index);
    if (number == 0)
      throw Error(std::string("Binding the values failed: parameter ") + name + " has no number");
    if (number > values.size())
      throw Error("Binding the values failed: " + (name ? std::string(name) : "parameter " + std::to_string(index)) +
                  " has no value (" + std::to_string(values.size()) + " given)");
    if (bind_one(statement, index, values[number - 1]) != SQLITE_OK)
      throw Error(sqlite3_errmsg(sqlite3_db_handle(statement)));
  }
}

}  // namespace fw
