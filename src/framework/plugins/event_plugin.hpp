#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/plugin.hpp"
#include "framework/plugins/event_args.hpp"

namespace fw {

/// "plugin:event|…": events between pages. Listening is kept page-side, so `listen` and
/// `unlisten` only acknowledge; `emit` reaches every window, the sender included. A window of
/// `confined_labels` reaches only itself, except that its `emit` of one of `announcements` reaches
/// every window with its payload dropped: a page saying it is there, and nothing more.
class EventPlugin : public Plugin {
 public:
  explicit EventPlugin(std::vector<std::string> confined_labels = {}, std::vector<std::string> announcements = {})
      : confined_(std::move(confined_labels)), announcements_(std::move(announcements)) {}
  std::string name() const override { return "event"; }
  bool handle(App& app, const std::string& command, const InvocationPtr& call) override;

 private:
  bool confined(const std::string& label) const;
  std::vector<std::string> confined_;
  std::vector<std::string> announcements_;
};

}  // namespace fw
