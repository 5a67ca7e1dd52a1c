// The event plug-in's arguments as a page sends them. Beyond not crashing: an accepted emit has a
// name the host does not use itself, and a payload whose JSON text is within the cap; anything
// refused is refused with an Error, never another exception.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/core/util/error.hpp"
#include "framework/core/bridge/page_message_reader.hpp"
#include "framework/plugins/event_args.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks emit or emit_to.
  const bool targeted = data[0] & 1;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  fw::Json args;
  try {
    args = fw::read_page_message(text);
  } catch (const fw::Error&) {
    return 0;
  }
  try {
    const fw::EmitCall emit = fw::read_emit_args(args, targeted ? "plugin:event|emit_to" : "plugin:event|emit", targeted);
    if (emit.event.empty() || fw::is_host_event_name(emit.event)) std::abort();
    const std::string written = emit.payload.dump(-1, ' ', false, fw::Json::error_handler_t::replace);
    if (written.size() > fw::kEventPayloadMax) std::abort();
    if (written.size() > fw::json_weight_bound(emit.payload, fw::kEventPayloadMax)) std::abort();
  } catch (const fw::Error&) {
  }
  return 0;
}
