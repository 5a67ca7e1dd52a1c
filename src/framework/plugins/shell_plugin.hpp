#pragma once
#include <memory>
#include <string>
#include <vector>

#include "framework/core/plugin.hpp"
#include "framework/core/program_scope.hpp"

namespace fw {

/// "plugin:shell|execute": runs a program the scope grants to its end and answers
/// {code, signal, stdout, stderr}. A sidecar also has to be named in the bundle's `externalBin`
/// list and is found beside the program. The program's own environment is used; the page cannot
/// set one. Other process commands are not offered. Programs still running when the plug-in is
/// destroyed are killed.
class ShellPlugin : public Plugin {
 public:
  explicit ShellPlugin(ProgramScope scope);
  ~ShellPlugin() override;

  std::string name() const override { return "shell"; }
  void initialize(App& app) override;
  bool handle(App& app, const std::string& command, const InvocationPtr& call) override;

 private:
  struct Running;
  ProgramScope scope_;
  std::vector<std::string> external_bin_;
  std::shared_ptr<Running> running_;
};

}  // namespace fw
