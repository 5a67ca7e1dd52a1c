#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/plugin.hpp"

namespace fw {

/// The most an event's payload may weigh as JSON text: one page must not flood the others.
inline constexpr std::size_t kEventPayloadMax = 1024 * 1024;

/// True for the names the host itself emits ("close-requested", "resized", "udp://…",
/// "velmora://…"): a page that sent one could pass for the host.
bool is_host_event_name(std::string_view name);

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
