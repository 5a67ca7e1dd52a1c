#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "framework/core/util/json.hpp"

namespace fw {

/// The most an event's payload may weigh as JSON text: one page must not flood the others.
inline constexpr std::size_t kEventPayloadMax = 1024 * 1024;

/// True for the names the host itself emits ("close-requested", "resized", "udp://…",
/// "velmora://…"): a page that sent one could pass for the host.
bool is_host_event_name(std::string_view name);

/// At least the length of `value` written as compact JSON; counting stops once it passes `limit`,
/// so a huge payload is never written out to be measured.
std::size_t json_weight_bound(const Json& value, std::size_t limit);

/// An emit or emit_to call's arguments, read once.
struct EmitCall {
  std::string target;
  std::string event;
  Json payload;
};

/// Reads `args` of `emit` (or `emit_to` when `targeted`); `command` is the name the call was sent
/// under, which the event's and payload's refusals name. Throws Error for a missing or empty name,
/// a host's name, a payload over kEventPayloadMax, or (targeted) a missing label.
EmitCall read_emit_args(const Json& args, const std::string& command, bool targeted);

}  // namespace fw
