#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/plugin.hpp"
#include "framework/plugins/event_args.hpp"

namespace fw {

/// "plugin:event|…": events between pages. Listening is kept page-side, so `listen` and
/// `unlisten` only acknowledge; `emit` reaches every window, the sender included. A window of
/// `confined_labels` reaches only itself.
class EventPlugin : public Plugin {
 public:
  explicit EventPlugin(std::vector<std::string> confined_labels = {}) : confined_(std::move(confined_labels)) {}
  std::string name() const override { return "event"; }
  bool handle(App& app, const std::string& command, const InvocationPtr& call) override;

 private:
  bool confined(const std::string& label) const;
  std::vector<std::string> confined_;
};

}  // namespace fw
