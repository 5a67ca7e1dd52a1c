/*
 * Decides whether a program start is admitted by the configured grants. The constructor refuses a
 * malformed list outright, so refusal() compares only against grants that passed its checks.
 */
#include "framework/core/scopes/program_scope.hpp"

#include "framework/core/util/error.hpp"

namespace fw {

ProgramScope::ProgramScope(std::vector<ProgramGrant> allow) : grants_(std::move(allow)) {
  for (const auto& grant : grants_) {
    // Tested first, because front() below needs a non-empty name.
    if (grant.name.empty()) throw Error("Building the shell scope failed: a grant names no program");
    // A relative name would run whatever the working folder of the moment holds.
    if (!grant.sidecar && grant.name.front() != '/')
      throw Error("Building the shell scope failed: the program " + grant.name + " is not an absolute path");
  }
}

std::optional<std::string> ProgramScope::refusal(const std::string& program, bool sidecar,
                                                 const std::vector<std::string>& args) const {
  // Any one matching grant is enough. With args {"-v"} it admits exactly {"-v"}; a present but
  // empty list admits only a call without arguments.
  for (const auto& grant : grants_)
    if (grant.name == program && grant.sidecar == sidecar && (!grant.args || *grant.args == args))
      return std::nullopt;
  return "program not allowed on the configured shell scope: " + program;
}

}  // namespace fw
