#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/app.hpp"
#include "framework/core/channel.hpp"
#include "lib/commands/argument_error.hpp"
#include "lib/commands/argument_kinds.hpp"

namespace velmora::params {

// The parameters a command table entry lists. Each extracts one field of the command's argument
// struct from the call; the table lists them in the struct's field order.

struct Source {
  fw::App& app;
  const fw::InvocationPtr& call;
};

/// The value under `key`, or an ArgumentError when there is none to read.
inline const fw::Json& lookup(const Source& source, std::string_view key) {
  const fw::Json& args = source.call->args();
  const std::string& command = source.call->command();
  if (args.is_binary()) throw ArgumentError(key, command, raw_body_reason(command, key));
  if (!args.is_object()) throw ArgumentError(key, command, missing_key_reason(command, key));
  auto it = args.find(key);
  if (it == args.end()) throw ArgumentError(key, command, missing_key_reason(command, key));
  return *it;
}

template <auto Read>
struct Key {
  std::string_view key;
  auto extract(const Source& source) const {
    const fw::Json& value = lookup(source, key);
    try {
      return Read(value);
    } catch (const KindMismatch& mismatch) {
      throw ArgumentError(key, source.call->command(), mismatch.what());
    }
  }
};

using Text = Key<&read_text>;
using Port = Key<&read_port>;
using Count = Key<&read_count>;
using Coordinate = Key<&read_coordinate>;
using Bytes = Key<&read_bytes>;

/// A page callback; its messages go to the calling window.
struct ChannelKey {
  std::string_view key;
  std::shared_ptr<fw::Channel> extract(const Source& source) const {
    return std::make_shared<fw::Channel>(source.call->window(), Key<&read_channel_id>{key}.extract(source));
  }
};

struct AppRef {
  fw::App& extract(const Source& source) const { return source.app; }
};

template <class State>
struct StateRef {
  State& extract(const Source& source) const { return source.app.state<State>(); }
};

}  // namespace velmora::params
