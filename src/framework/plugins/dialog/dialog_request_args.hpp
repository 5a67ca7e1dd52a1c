#pragma once
#include "framework/core/backend.hpp"
#include "framework/core/dialog_names.hpp"  // dialog_kind(command): the dialog a command shows
#include "framework/core/util/json.hpp"

namespace fw {

/// Reads a dialog call's arguments, absent and null alike meaning the default. Throws Error with
/// the framework's argument text ("invalid args `<key>` for command `<command>`: <reason>").
///   open:    {title, directory, multiple, filters: [{name, extensions}], defaultPath}
///   save:    {title, filters, defaultPath}
///   message: {message (required), title, kind: "info" | "warning" | "error", okLabel, cancelLabel}
DialogRequest read_dialog_request(DialogKind kind, const Json& args);

}  // namespace fw
