/*
 * Maps dialog kinds and message levels to the page's names for them and back. Two constant tables
 * hold the pairs, and two templates search either table, one for each direction, so an entry added
 * to a table works both ways. The public functions only pick the table.
 */
#include "framework/core/dialog_names.hpp"

#include <utility>

namespace fw {

namespace {

constexpr std::pair<DialogKind, std::string_view> kKinds[] = {
    {DialogKind::Open, "open"},
    {DialogKind::Save, "save"},
    {DialogKind::Message, "message"},
};

constexpr std::pair<MessageLevel, std::string_view> kLevels[] = {
    {MessageLevel::Info, "info"},
    {MessageLevel::Warning, "warning"},
    {MessageLevel::Error, "error"},
};

// The result is usable as a C string only because each table entry views a whole string literal,
// whose terminating zero follows the text.
template <class Enum, std::size_t N>
const char* name_of(const std::pair<Enum, std::string_view> (&names)[N], Enum value) {
  for (const auto& [entry, name] : names)
    if (entry == value) return name.data();
  return names[0].second.data();  // not reached: every value has a name
}

template <class Enum, std::size_t N>
std::optional<Enum> value_of(const std::pair<Enum, std::string_view> (&names)[N], std::string_view name) {
  for (const auto& [entry, text] : names)
    if (text == name) return entry;
  return std::nullopt;
}

}  // namespace

const char* dialog_kind_name(DialogKind kind) { return name_of(kKinds, kind); }
std::optional<DialogKind> dialog_kind(std::string_view name) { return value_of(kKinds, name); }
const char* message_level_name(MessageLevel level) { return name_of(kLevels, level); }
std::optional<MessageLevel> message_level(std::string_view name) { return value_of(kLevels, name); }

}  // namespace fw
