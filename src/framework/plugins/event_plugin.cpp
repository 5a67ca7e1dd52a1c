/*
 * Routes events sent by pages to windows through the app, with the sender's label deciding how far
 * they go. Arguments are checked first, and a refusal throws before anything is sent or resolved.
 * Listening calls change no routing here; they are noted on the calling window and acknowledged.
 */
#include "framework/plugins/event_plugin.hpp"

#include <algorithm>

#include "framework/core/app.hpp"
#include "framework/core/bridge/arg_reader.hpp"
#include "framework/plugins/event_args.hpp"

namespace fw {

bool EventPlugin::confined(const std::string& label) const {
  return std::find(confined_.begin(), confined_.end(), label) != confined_.end();
}

bool EventPlugin::handle(App& app, const std::string& command, const InvocationPtr& call) {
  if (command == "emit") {
    EmitCall emit = read_emit_args(call->args(), call->command(), false);
    const bool announcement =
        std::find(announcements_.begin(), announcements_.end(), emit.event) != announcements_.end();
    // A confined window's announcement goes out to all without its payload, and any other event it
    // emits comes back to itself with the payload. Senders that are not confined take the last
    // branch.
    if (confined(call->window_label()) && announcement)
      app.emit(emit.event, nullptr);
    else if (confined(call->window_label()))
      app.emit_to(call->window_label(), emit.event, emit.payload);
    else
      app.emit(emit.event, emit.payload);
    call->resolve(nullptr);
  } else if (command == "emit_to") {
    EmitCall emit = read_emit_args(call->args(), call->command(), true);
    if (confined(call->window_label()) && emit.target != call->window_label())
      ArgReader(call->args(), "emit_to").refuse("target", "this window may only emit to itself");
    // A target that is not open is no error: the event simply has no receiver.
    app.emit_to(emit.target, emit.event, emit.payload);
    call->resolve(nullptr);
  } else if (command == "listen" || command == "unlisten") {
    const bool listening = command == "listen";
    const ArgReader args(call->args(), command);
    const Json* event = args.find("event");
    // The listener's id arrives as "handler" when listening and as "eventId" when unlistening.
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
