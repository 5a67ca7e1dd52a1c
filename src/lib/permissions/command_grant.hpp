#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/core/util/json.hpp"

namespace velmora {

/// Where a page must come from for a grant to apply. Only the program's own pages, served from
/// its asset table, are ever granted anything.
enum class GrantContext { Local };

/// One admission rule for one command key.
struct CommandGrant {
  GrantContext context = GrantContext::Local;
  std::vector<std::string> window_patterns;   // globs over the calling window's label
  std::vector<std::string> webview_patterns;  // always empty here
  std::optional<std::uint32_t> command_scope;
};

/// Values a plug-in tests an admitted call's target against (a program, an address, a path).
struct ScopeValues {
  fw::Json allow = fw::Json::array();
  fw::Json deny = fw::Json::array();
};

using CommandScope = ScopeValues;
using GlobalScope = ScopeValues;

/// The four tables admission and the scoped plug-ins read, built once at start-up.
struct ResolvedTables {
  std::unordered_map<std::string, std::vector<CommandGrant>> allowed;  // command key -> grants
  std::unordered_map<std::string, std::vector<CommandGrant>> denied;
  std::map<std::uint32_t, CommandScope> command_scopes;
  std::map<std::string, GlobalScope> global_scopes;  // plug-in name -> scope
};

}  // namespace velmora
