#pragma once
#include <any>
#include <functional>
#include <typeindex>
#include <unordered_map>

#include "framework/core/error.hpp"
#include "lib/commands/command_args.hpp"
#include "lib/commands/reply.hpp"

namespace velmora {

/// The body of one command: its parsed arguments in, its reply out. Throwing rejects the call
/// with the exception's text, unchanged.
template <class Args>
using CommandBody = std::function<Reply(const Args&)>;

namespace detail {
template <class F>
struct BodyArgs : BodyArgs<decltype(&std::remove_cvref_t<F>::operator())> {};
template <class C, class R, class A>
struct BodyArgs<R (C::*)(const A&) const> {
  using type = A;
};
template <class C, class R, class A>
struct BodyArgs<R (C::*)(const A&)> {
  using type = A;
};
template <class R, class A>
struct BodyArgs<R (*)(const A&)> {
  using type = A;
};
template <class R, class A>
struct BodyArgs<R(const A&)> {
  using type = A;
};
}  // namespace detail

/// The bodies of the program's commands, registered at start-up by the services that own them
/// and managed as a state object. A command without a body answers "Command <name> not found",
/// as an unknown name does. The argument type names the command: UdpSendArgs is `udp_send`.
class CommandBodies {
 public:
  /// Registers the body of the command whose arguments are `Args`. Throws Error when that
  /// command already has one. Call before the application runs.
  template <class Args>
  void add(CommandBody<Args> body) {
    if (!body) throw fw::Error("Registering a command body failed: the body is empty");
    if (!bodies_.try_emplace(std::type_index(typeid(Args)), std::move(body)).second)
      throw fw::Error(std::string("Registering a command body failed: the command of ") + typeid(Args).name() +
                      " already has a body");
  }
  /// The same, with the argument type read from the callable's parameter.
  template <class F>
  void add(F&& body) {
    using Args = typename detail::BodyArgs<std::remove_cvref_t<F>>::type;
    add<Args>(CommandBody<Args>(std::forward<F>(body)));
  }

  /// The registered body (a CommandBody<Args> for the command's `Args`), or null.
  const std::any* find(std::type_index args_type) const {
    auto it = bodies_.find(args_type);
    return it == bodies_.end() ? nullptr : &it->second;
  }

 private:
  std::unordered_map<std::type_index, std::any> bodies_;
};

}  // namespace velmora
