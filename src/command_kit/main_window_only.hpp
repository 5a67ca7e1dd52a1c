#pragma once
#include <optional>
#include <string>

#include "framework/core/bridge/invocation.hpp"

namespace velmora {

/// Admission for the commands that reach the crew's files: the main window only, refused in the
/// permission table's own words.
inline std::optional<std::string> main_window_only(fw::App&, const fw::InvocationPtr& call) {
  if (call->window_label() == "main") return std::nullopt;
  return "Command " + call->command() + " not allowed by ACL";
}

}  // namespace velmora
