#include "framework/plugins/event_plugin.hpp"

#include "framework/core/app.hpp"
#include "framework/core/arg_reader.hpp"

namespace fw {

namespace {

// An emit or emit_to call's arguments, read once. The event's refusal names the call as the page
// sent it; the target's names the plug-in command.
struct EmitCall {
  std::string target;
  std::string event;
  Json payload;
};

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
  if (const Json* payload = args.find("payload")) emit.payload = *payload;
  return emit;
}

}  // namespace

bool EventPlugin::handle(App& app, const std::string& command, const InvocationPtr& call) {
  if (command == "emit") {
    EmitCall emit = read_emit(call, false);
    app.emit(emit.event, emit.payload);
    call->resolve(nullptr);
  } else if (command == "emit_to") {
    EmitCall emit = read_emit(call, true);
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
