#include "framework/plugins/event_plugin.hpp"

#include "framework/core/app.hpp"
#include "framework/core/error.hpp"

namespace fw {

namespace {

std::string event_name(const InvocationPtr& call) {
  auto it = call->args().find("event");
  if (it == call->args().end() || !it->is_string() || it->get_ref<const std::string&>().empty())
    throw Error("invalid args `event` for command `" + call->command() + "`: an event name is required");
  return it->get<std::string>();
}

Json payload(const InvocationPtr& call) {
  auto it = call->args().find("payload");
  return it == call->args().end() ? Json() : *it;
}

}  // namespace

bool EventPlugin::handle(App& app, const std::string& command, const InvocationPtr& call) {
  if (command == "emit") {
    app.emit(event_name(call), payload(call));
    call->resolve(nullptr);
  } else if (command == "emit_to") {
    auto target = call->args().find("target");
    if (target == call->args().end() || !target->is_string())
      throw Error("invalid args `target` for command `emit_to`: a window label is required");
    std::string event = event_name(call);
    // A target that is not open is no error: the event simply has no receiver.
    app.emit_to(target->get<std::string>(), event, payload(call));
    call->resolve(nullptr);
  } else if (command == "listen" || command == "unlisten") {
    call->window()->track_page_listener(call->args(), command == "listen");
    call->resolve(nullptr);
  } else {
    return false;
  }
  return true;
}

}  // namespace fw
