#include "framework/plugins/event_plugin.hpp"

#include "framework/core/app.hpp"
#include <algorithm>

#include "framework/core/arg_reader.hpp"
#include "framework/core/window.hpp"

namespace fw {

namespace {

// An emit or emit_to call's arguments, read once. The event's refusal names the call as the page
// sent it; the target's names the plug-in command.
struct EmitCall {
  std::string target;
  std::string event;
  Json payload;
};

// The payload's JSON length, counted only until it passes `limit` (a huge one is not written out).
std::size_t weight(const Json& value, std::size_t limit) {
  switch (value.type()) {
    case Json::value_t::string:
      return value.get_ref<const std::string&>().size() + 2;
    case Json::value_t::array:
    case Json::value_t::object: {
      std::size_t total = 2;
      for (auto it = value.begin(); it != value.end() && total <= limit; ++it) {
        if (value.is_object()) total += it.key().size() + 4;
        total += weight(*it, limit - std::min(total, limit)) + 1;
      }
      return total;
    }
    case Json::value_t::binary:
      return value.get_binary().size() * 4;
    default:
      return 8;
  }
}

EmitCall read_emit(const InvocationPtr& call, bool targeted) {
  EmitCall emit;
  if (targeted) {
    const ArgReader args(call->args(), "emit_to");
    const Json* target = args.find("target");
    if (!target || !target->is_string()) args.refuse("target", "a window label is required");
    emit.target = target->get<std::string>();
  }
  const ArgReader args(call->args(), call->command());
  const Json* name = args.find("event");
  if (!name || !name->is_string() || name->get_ref<const std::string&>().empty())
    args.refuse("event", "an event name is required");
  emit.event = name->get<std::string>();
  if (is_host_event_name(emit.event)) args.refuse("event", "the name " + emit.event + " is reserved for the program");
  if (const Json* payload = args.find("payload")) {
    if (weight(*payload, kEventPayloadMax) > kEventPayloadMax) args.refuse("payload", "an event carries at most 1 MiB");
    emit.payload = *payload;
  }
  return emit;
}

}  // namespace

bool is_host_event_name(std::string_view name) {
  return name == kCloseRequestedEvent || name == kResizedEvent || name.starts_with("udp://") ||
         name.starts_with("velmora://");
}

bool EventPlugin::confined(const std::string& label) const {
  return std::find(confined_.begin(), confined_.end(), label) != confined_.end();
}

bool EventPlugin::handle(App& app, const std::string& command, const InvocationPtr& call) {
  if (command == "emit") {
    EmitCall emit = read_emit(call, false);
    if (confined(call->window_label()))
      app.emit_to(call->window_label(), emit.event, emit.payload);
    else
      app.emit(emit.event, emit.payload);
    call->resolve(nullptr);
  } else if (command == "emit_to") {
    EmitCall emit = read_emit(call, true);
    if (confined(call->window_label()) && emit.target != call->window_label())
      ArgReader(call->args(), "emit_to").refuse("target", "this window may only emit to itself");
    // A target that is not open is no error: the event simply has no receiver.
    app.emit_to(emit.target, emit.event, emit.payload);
    call->resolve(nullptr);
  } else if (command == "listen" || command == "unlisten") {
    const bool listening = command == "listen";
    const ArgReader args(call->args(), command);
    const Json* event = args.find("event");
    const Json* id = args.find(listening ? "handler" : "eventId");
    // Only the page's own bookkeeping: a call it cannot read is not tracked, and not refused.
    if (event && event->is_string() && id && id->is_number_unsigned())
      call->window()->track_page_listener(event->get<std::string>(), id->get<std::uint64_t>(), listening);
    call->resolve(nullptr);
  } else {
    return false;
  }
  return true;
}

}  // namespace fw
