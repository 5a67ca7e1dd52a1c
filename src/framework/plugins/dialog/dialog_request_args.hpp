#pragma once
#include <optional>
#include <string_view>

#include "framework/core/backend.hpp"
#include "framework/core/json.hpp"

namespace fw {

/// The dialog a command shows: "open", "save" or "message"; nothing for any other name.
std::optional<DialogKind> dialog_kind(std::string_view command);

/// Reads a dialog call's arguments, absent and null alike meaning the default. Throws Error with
/// the framework's argument text ("invalid args `<key>` for command `<command>`: <reason>").
///   open:    {title, directory, multiple, filters: [{name, extensions}], defaultPath}
///   save:    {title, filters, defaultPath}
///   message: {message (required), title, kind: "info" | "warning" | "error", okLabel, cancelLabel}
DialogRequest read_dialog_request(DialogKind kind, const Json& args);

}  // namespace fw
