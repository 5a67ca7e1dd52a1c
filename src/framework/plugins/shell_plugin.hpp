#pragma once
#include <string>

#include "framework/core/plugin.hpp"
#include "framework/core/scopes/program_scope.hpp"

namespace fw {

/// "plugin:shell|execute": a page may start no program. The request is still checked, so a
/// program outside the scope gets the scope's refusal; any other, the sidecar too, gets
/// kDisabled: with page-chosen arguments a granted program could read and write any file.
/// Other process commands are not offered.
class ShellPlugin : public Plugin {
 public:
  static constexpr const char* kDisabled = "Running programs from the page is disabled.";

  explicit ShellPlugin(ProgramScope scope);

  std::string name() const override { return "shell"; }
  bool handle(App& app, const std::string& command, const InvocationPtr& call) override;

 private:
  ProgramScope scope_;
};

}  // namespace fw
