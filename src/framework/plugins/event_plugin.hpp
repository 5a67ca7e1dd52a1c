#pragma once
#include "framework/core/plugin.hpp"

namespace fw {

/// "plugin:event|…": events between pages. Listening is kept page-side, so `listen` and
/// `unlisten` only acknowledge; `emit` reaches every window, the sender included.
class EventPlugin : public Plugin {
 public:
  std::string name() const override { return "event"; }
  bool handle(App& app, const std::string& command, const InvocationPtr& call) override;
};

}  // namespace fw
