/*
 * Reads and checks the arguments of an event a page sends. read_emit_args() takes the target, if
 * one is needed, then the name, then the payload, and throws at the first it refuses. The
 * payload's size is estimated by walking the JSON tree, so an oversized one is turned away before
 * it is copied into the result.
 */
#include "framework/plugins/event_args.hpp"

#include <algorithm>

#include "framework/core/bridge/arg_reader.hpp"

namespace fw {

namespace {

// The longest a number is written: "-1.2345678901234567e+308".
constexpr std::size_t kNumberWidth = 25;

// Written with escapes, and a byte that is not UTF-8 as U+FFFD.
std::size_t string_bound(const std::string& text) {
  std::size_t total = 2;
  for (unsigned char c : text) total += c >= 0x80 ? 3 : c == '"' || c == '\\' ? 2 : c < 0x20 ? 6 : 1;
  return total;
}

}  // namespace

bool is_host_event_name(std::string_view name) {
  return name == "close-requested" || name == "resized" || name.starts_with("udp://") ||
         name.starts_with("velmora://");
}

std::size_t json_weight_bound(const Json& value, std::size_t limit) {
  switch (value.type()) {
    case Json::value_t::string:
      return string_bound(value.get_ref<const std::string&>());
    case Json::value_t::array:
    case Json::value_t::object: {
      std::size_t total = 2;
      // Each key adds one for its colon and each element one for its comma. The nested call gets
      // just what is left of the limit, so deep values stop the walk too.
      for (auto it = value.begin(); it != value.end() && total <= limit; ++it) {
        if (value.is_object()) total += string_bound(it.key()) + 1;
        total += json_weight_bound(*it, limit - std::min(total, limit)) + 1;
      }
      return total;
    }
    case Json::value_t::binary:
      // Written as {"bytes":[…],"subtype":null}, each byte at most three digits and a comma.
      return value.get_binary().size() * 4 + 32;
    case Json::value_t::boolean:
      return 5;
    case Json::value_t::null:
      return 4;
    default:
      return kNumberWidth;
  }
}

EmitCall read_emit_args(const Json& json, const std::string& command, bool targeted) {
  EmitCall emit;
  if (targeted) {
    const ArgReader args(json, "emit_to");
    const Json* target = args.find("target");
    if (!target || !target->is_string()) args.refuse("target", "a window label is required");
    emit.target = target->get<std::string>();
  }
  const ArgReader args(json, command);
  const Json* name = args.find("event");
  if (!name || !name->is_string() || name->get_ref<const std::string&>().empty())
    args.refuse("event", "an event name is required");
  emit.event = name->get<std::string>();
  if (is_host_event_name(emit.event)) args.refuse("event", "the name " + emit.event + " is reserved for the program");
  if (const Json* payload = args.find("payload")) {
    if (json_weight_bound(*payload, kEventPayloadMax) > kEventPayloadMax)
      args.refuse("payload", "an event carries at most 1 MiB");
    emit.payload = *payload;
  }
  return emit;
}

}  // namespace fw
