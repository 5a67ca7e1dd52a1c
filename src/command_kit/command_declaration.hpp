#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "command_kit/command.hpp"
#include "command_kit/command_fields.hpp"
#include "framework/core/util/error.hpp"

namespace velmora {

/// What a command is to its callers: name, mode, the fields of its argument struct `Args` in
/// extraction order, and its admission rule. A feature declares one constexpr object per command
/// in its command list (in the list's header when a test needs it) and makes the command from it
/// with its body.
template <class Args, class... Fields>
class CommandDeclaration {
 public:
  using Body = std::function<Reply(const Args&)>;

  constexpr CommandDeclaration(std::string_view name, CommandMode mode, Admission admit, Fields... fields)
      : name_(name), mode_(mode), admit_(admit), fields_(fields...) {}

  constexpr std::string_view name() const { return name_; }

  /// The command with this body. Throwing in the body rejects the call with the exception's text.
  Command with(Body body) const {
    if (!body) throw fw::Error("Declaring the command " + std::string(name_) + " failed: the body is empty");
    auto shared = std::make_shared<const Body>(std::move(body));
    auto run = [shared, fields = fields_](fw::App& app, const fw::InvocationPtr& call) -> Reply {
      const fields::Source source{app, call, fw::ArgReader(call->args(), call->command())};
      // A braced list is evaluated left to right: the first refused field in declared order wins
      // and nothing of the body runs. The arguments die at the end of the statement.
      return std::apply([&](const auto&... field) { return (*shared)(Args{field.extract(source)...}); }, fields);
    };
    return Command{name_, mode_, admit_, std::move(run), this, shared};
  }

  /// The body of `command` when it was made from this declaration, else null: lets a test call a
  /// body with arguments it built itself.
  const Body* body_of(const Command& command) const {
    return command.declaration == this ? static_cast<const Body*>(command.body.get()) : nullptr;
  }

 private:
  std::string_view name_;
  CommandMode mode_;
  Admission admit_;
  std::tuple<Fields...> fields_;
};

/// `inline constexpr auto udp_send = declare<UdpSendArgs>("udp_send", CommandMode::Quick,
/// fields::Text{"host"}, fields::Port{"port"}, fields::Text{"message"});`
template <class Args, class... Fields>
constexpr CommandDeclaration<Args, Fields...> declare(std::string_view name, CommandMode mode, Fields... fields) {
  return CommandDeclaration<Args, Fields...>(name, mode, nullptr, fields...);
}

/// The same, for a command whose calls must first pass `admit`.
template <class Args, class... Fields>
constexpr CommandDeclaration<Args, Fields...> declare_admitted(std::string_view name, CommandMode mode, Admission admit,
                                                               Fields... fields) {
  return CommandDeclaration<Args, Fields...>(name, mode, admit, fields...);
}

}  // namespace velmora
