/*
 * Admits or refuses a plug-in command by looking its key up in the denied table first and the
 * allowed table second. Both lookups apply the same test of context and window label, so a denial
 * can be as narrow as a grant. A refused call gets the refusal text and no grants, while an
 * admitted one gets the grants that matched it.
 */
#include "lib/permissions/permission_authority.hpp"

#include "framework/core/scopes/fs_scope.hpp"
#include "lib/permissions/resolved_grants.hpp"

namespace velmora {

namespace {

bool grant_matches(const CommandGrant& grant, std::string_view window_label, bool local) {
  // A local-only grant never serves a non-local page; a grant with another context serves both
  // kinds.
  if (grant.context == GrantContext::Local && !local) return false;
  for (const auto& pattern : grant.window_patterns)
    if (fw::glob_match(pattern, window_label)) return true;
  return false;
}

std::vector<const CommandGrant*> matching(const std::unordered_map<std::string, std::vector<CommandGrant>>& table,
                                          const std::string& key, std::string_view window_label, bool local) {
  // The pointers lead into the table's own vectors, so they hold only while the authority lives
  // and its tables stay unchanged.
  std::vector<const CommandGrant*> found;
  if (auto it = table.find(key); it != table.end())
    for (const auto& grant : it->second)
      if (grant_matches(grant, window_label, local)) found.push_back(&grant);
  return found;
}

}  // namespace

std::string command_key(std::string_view ns, std::string_view command) {
  // "fs" and "read_file" give "plugin:fs|read_file". grant() in resolved_grants.cpp joins the same
  // text itself, so both must change together or lookups miss.
  std::string key = "plugin:";
  key.append(ns).append("|").append(command);
  return key;
}

std::string acl_refusal_text(std::string_view key) {
  return "Command " + std::string(key) + " not allowed by ACL";
}

PermissionAuthority::PermissionAuthority(ResolvedTables tables) : tables_(std::move(tables)) {}

Admission PermissionAuthority::admit(const std::string& key, std::string_view window_label, bool local) const {
  Admission admission;
  // A deny wins over every allow.
  if (!matching(tables_.denied, key, window_label, local).empty()) {
    admission.refusal = acl_refusal_text(key);
    return admission;
  }
  // A key with no entry gives an empty list, so an unlisted command is refused like one granted
  // only to other windows.
  admission.grants = matching(tables_.allowed, key, window_label, local);
  if (admission.grants.empty()) admission.refusal = acl_refusal_text(key);
  return admission;
}

std::optional<std::string> PermissionAuthority::refusal(const std::string& window_label, const std::string& plugin,
                                                        const std::string& command) const {
  return admit(command_key(plugin, command), window_label, true).refusal;
}

const CommandScope* PermissionAuthority::command_scope(std::uint32_t id) const {
  auto it = tables_.command_scopes.find(id);
  return it == tables_.command_scopes.end() ? nullptr : &it->second;
}

const GlobalScope* PermissionAuthority::global_scope(const std::string& plugin) const {
  auto it = tables_.global_scopes.find(plugin);
  return it == tables_.global_scopes.end() ? nullptr : &it->second;
}

std::shared_ptr<const PermissionAuthority> permission_authority() {
  // The language runs this initialiser once even when several threads arrive together.
  static const auto shared = std::make_shared<const PermissionAuthority>(resolved_tables());
  return shared;
}

}  // namespace velmora
