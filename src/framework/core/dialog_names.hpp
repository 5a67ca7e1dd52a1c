#pragma once
#include <optional>
#include <string_view>

#include "framework/core/backend.hpp"

namespace fw {

// The page's names for dialog kinds and message levels, in one place so that the dialog plug-in,
// which reads them, and the loopback server's test control, which writes them back, agree.

/// "open", "save" or "message".
const char* dialog_kind_name(DialogKind kind);

/// The dialog `name` stands for; nothing for any other name (the match is exact).
std::optional<DialogKind> dialog_kind(std::string_view name);

/// "info", "warning" or "error".
const char* message_level_name(MessageLevel level);

/// The level `name` stands for; nothing for any other name (the match is exact).
std::optional<MessageLevel> message_level(std::string_view name);

}  // namespace fw
