#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/app_context.hpp"
#include "lib/permissions/command_grant.hpp"

namespace velmora {

/// "plugin:<namespace>|<command>", the name a grant is keyed by.
std::string command_key(std::string_view ns, std::string_view command);

/// The answer to a call no grant admits: "Command <key> not allowed by ACL".
std::string acl_refusal_text(std::string_view key);

/// The outcome of admitting one call: the grants that match it, or the refusal text.
struct Admission {
  std::vector<const CommandGrant*> grants;
  std::optional<std::string> refusal;
  bool admitted() const { return !refusal; }
};

/// Decides which window may call which plug-in command, from tables built once and only read
/// afterwards (so any thread may ask without a lock). The program's own commands never come here.
class PermissionAuthority final : public fw::PermissionAuthority {
 public:
  explicit PermissionAuthority(ResolvedTables tables);

  /// `local`: the page is one of the program's own, served from its asset table.
  Admission admit(const std::string& key, std::string_view window_label, bool local) const;

  /// The framework asks only for calls the backend received from the program's own pages (it
  /// refuses every other origin before a message reaches the bridge), so these are local.
  std::optional<std::string> refusal(const std::string& window_label, const std::string& plugin,
                                     const std::string& command) const override;

  const CommandScope* command_scope(std::uint32_t id) const;
  const GlobalScope* global_scope(const std::string& plugin) const;
  const ResolvedTables& tables() const { return tables_; }

 private:
  ResolvedTables tables_;
};

/// The program's authority, built on first use and shared.
std::shared_ptr<const PermissionAuthority> permission_authority();

}  // namespace velmora
