/*
 * Reads a file call's arguments out of JSON and throws an argument error for a value of the wrong
 * type. Top-level values go through the shared reader, while settings go through option(), which
 * looks inside the "options" object and treats absent and null alike. The two public flag readers
 * differ only in the default they put in for a missing value.
 */
#include "framework/plugins/fs/fs_call_args.hpp"

#include "framework/plugins/fs/fs_base_directory.hpp"

namespace fw {

namespace {

std::string found(const Json& value) { return std::string("invalid type: ") + value.type_name(); }

}  // namespace

const std::string& FsCallArgs::text(const char* key) const { return reader_.text(key); }

std::vector<std::uint8_t> FsCallArgs::bytes(const char* key) const {
  const Json& given = reader_.required(key);
  // A long byte array may arrive already read into a byte node.
  if (given.is_binary()) return std::vector<std::uint8_t>(given.get_binary().begin(), given.get_binary().end());
  if (!given.is_array()) reader_.refuse(key, found(given) + ", expected a sequence of bytes");
  std::vector<std::uint8_t> bytes;
  bytes.reserve(given.size());
  for (const auto& value : given) {
    // This comes before the narrowing cast, which would turn 256 into 0. Negative numbers and
    // floating-point ones such as 1.0 are not unsigned and are refused as well.
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() > 255) {
      std::string shown = value.is_number() ? value.dump() : value.type_name();
      reader_.refuse(key, "invalid value: " + shown + ", expected a byte from 0 to 255");
    }
    bytes.push_back(static_cast<std::uint8_t>(value.get<std::uint64_t>()));
  }
  return bytes;
}

// For a byte node the span points into the node itself and storage stays untouched; otherwise it
// points into storage. Whichever holds the bytes must outlive the span and stay unchanged while it
// is used.
std::span<const std::uint8_t> FsCallArgs::bytes_view(const char* key, std::vector<std::uint8_t>& storage) const {
  const Json& given = reader_.required(key);
  if (given.is_binary()) return std::span(given.get_binary().data(), given.get_binary().size());
  storage = bytes(key);
  return storage;
}

const Json* FsCallArgs::option(const char* key) const {
  const Json* options = reader_.given("options");
  if (!options) return nullptr;
  if (!options->is_object()) reader_.refuse("options", found(*options) + ", expected an object");
  auto it = options->find(key);
  if (it == options->end() || it->is_null()) return nullptr;
  return &*it;
}

std::optional<std::string> FsCallArgs::base_dir(const char* key) const {
  const Json* value = option(key);
  if (!value) return std::nullopt;
  if (!value->is_string()) reader_.refuse("options", found(*value) + ", expected a base directory name for " + key);
  const auto& name = value->get_ref<const std::string&>();
  // Checked here so that a wrong name is reported as an argument error, not later as an unknown
  // path.
  if (!fs_base_directory_variable(name)) reader_.refuse("options", "unknown base directory \"" + name + "\"");
  return name;
}

std::optional<bool> FsCallArgs::optional_flag(const char* key) const {
  const Json* value = option(key);
  if (!value) return std::nullopt;
  if (!value->is_boolean()) reader_.refuse("options", found(*value) + ", expected a boolean for " + key);
  return value->get<bool>();
}

bool FsCallArgs::flag(const char* key) const { return optional_flag(key).value_or(false); }

bool FsCallArgs::flag_or_true(const char* key) const { return optional_flag(key).value_or(true); }

}  // namespace fw
