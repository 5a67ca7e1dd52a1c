#pragma once
#include "framework/core/plugin.hpp"

namespace fw {

/// "plugin:app|…": the application's name, version and identifier from its package information.
class AppPlugin : public Plugin {
 public:
  std::string name() const override { return "app"; }
  bool handle(App& app, const std::string& command, const InvocationPtr& call) override;
};

}  // namespace fw
