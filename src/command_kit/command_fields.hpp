#pragma once
#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/app.hpp"
#include "framework/core/bridge/arg_kinds.hpp"
#include "framework/core/bridge/arg_reader.hpp"
#include "framework/core/bridge/channel.hpp"

namespace velmora::fields {

// The fields a command declaration lists, in the order of its argument struct. Each reads one
// member from the call or injects it (the application, a state object).

struct Source {
  fw::App& app;
  const fw::InvocationPtr& call;
  fw::ArgReader reader;
};

template <auto Read>
struct Key {
  std::string_view key;
  auto extract(const Source& source) const {
    if (source.reader.raw_body()) source.reader.refuse(key, fw::raw_body_reason(source.reader.command(), key));
    return source.reader.read(key, Read);
  }
};

using Text = Key<&fw::read_text>;
using Port = Key<&fw::read_port>;
using Count = Key<&fw::read_count>;
using Coordinate = Key<&fw::read_coordinate>;

/// A byte argument, taken over from the call rather than copied: a large one keeps the buffer the
/// posted frame arrived in.
struct Bytes {
  std::string_view key;
  std::vector<std::uint8_t> extract(const Source& source) const {
    if (source.reader.raw_body()) source.reader.refuse(key, fw::raw_body_reason(source.reader.command(), key));
    // `read` finds the value and words its refusals; the same value is then taken from the call.
    fw::Json& args = source.call->args_to_take();
    return source.reader.read(key, [&](const fw::Json&) { return fw::take_bytes(args.at(std::string(key))); });
  }
};

/// A page callback; its messages go to the calling window.
struct Channel {
  std::string_view key;
  std::shared_ptr<fw::Channel> extract(const Source& source) const {
    return std::make_shared<fw::Channel>(source.call->window(), Key<&fw::read_channel_id>{key}.extract(source));
  }
};

struct App {
  fw::App& extract(const Source& source) const { return source.app; }
};

template <class State>
struct StateOf {
  State& extract(const Source& source) const { return source.app.state<State>(); }
};

/// The token that stops at exit: a body that waits (a transfer, a child process) ends early when
/// it is stopped, so the program can exit cleanly under it.
struct Stop {
  std::stop_token extract(const Source& source) const { return source.app.tasks().stop_token(); }
};

/// The label of the calling window.
struct CallerLabel {
  std::string extract(const Source& source) const { return source.call->window_label(); }
};

}  // namespace velmora::fields
