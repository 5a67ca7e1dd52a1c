#include "framework/plugins/fs/fs_call_args.hpp"

#include "framework/core/error.hpp"
#include "framework/plugins/fs/fs_base_directory.hpp"

namespace fw {

namespace {

std::string found(const Json& value) { return std::string("invalid type: ") + value.type_name(); }

}  // namespace

void FsCallArgs::refuse(const char* key, const std::string& reason) const {
  throw Error(std::string("invalid args `") + key + "` for command `" + command_ + "`: " + reason);
}

const std::string& FsCallArgs::text(const char* key) const {
  auto it = args_.find(key);
  if (it == args_.end()) refuse(key, "command " + command_ + " missing required key " + key);
  if (!it->is_string()) refuse(key, found(*it) + ", expected a string");
  return it->get_ref<const std::string&>();
}

std::vector<std::uint8_t> FsCallArgs::bytes(const char* key) const {
  auto it = args_.find(key);
  if (it == args_.end()) refuse(key, "command " + command_ + " missing required key " + key);
  // A long byte array may arrive already read into a byte node.
  if (it->is_binary()) return std::vector<std::uint8_t>(it->get_binary().begin(), it->get_binary().end());
  if (!it->is_array()) refuse(key, found(*it) + ", expected a sequence of bytes");
  std::vector<std::uint8_t> bytes;
  bytes.reserve(it->size());
  for (const auto& value : *it) {
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() > 255) {
      std::string shown = value.is_number() ? value.dump() : value.type_name();
      refuse(key, "invalid value: " + shown + ", expected a byte from 0 to 255");
    }
    bytes.push_back(static_cast<std::uint8_t>(value.get<std::uint64_t>()));
  }
  return bytes;
}

const Json* FsCallArgs::option(const char* key) const {
  auto options = args_.find("options");
  if (options == args_.end() || options->is_null()) return nullptr;
  if (!options->is_object()) refuse("options", found(*options) + ", expected an object");
  auto it = options->find(key);
  if (it == options->end() || it->is_null()) return nullptr;
  return &*it;
}

std::optional<std::string> FsCallArgs::base_dir(const char* key) const {
  const Json* value = option(key);
  if (!value) return std::nullopt;
  if (!value->is_string()) refuse("options", found(*value) + ", expected a base directory name for " + key);
  const auto& name = value->get_ref<const std::string&>();
  if (!fs_base_directory_variable(name)) refuse("options", "unknown base directory \"" + name + "\"");
  return name;
}

std::optional<bool> FsCallArgs::optional_flag(const char* key) const {
  const Json* value = option(key);
  if (!value) return std::nullopt;
  if (!value->is_boolean()) refuse("options", found(*value) + ", expected a boolean for " + key);
  return value->get<bool>();
}

bool FsCallArgs::flag(const char* key) const { return optional_flag(key).value_or(false); }

bool FsCallArgs::flag_or_true(const char* key) const { return optional_flag(key).value_or(true); }

}  // namespace fw
