#pragma once
#include <concepts>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/core/util/json.hpp"

namespace velmora {

/// What a command body answers: a JSON value (null by default; records keep the order their
/// keys were written in), bytes that cross as a compact array of numbers, or no answer at all.
class Reply {
 public:
  enum class Kind { Value, Bytes, None };

  Reply() = default;
  /// Any JSON value: `return nullptr;`, `return port;`, `return record;`. Byte vectors must go
  /// through bytes() so they take the fast path instead of becoming a tree of numbers.
  template <class T>
    requires(!std::same_as<std::remove_cvref_t<T>, Reply> &&
             !std::same_as<std::remove_cvref_t<T>, std::vector<std::uint8_t>> && std::constructible_from<fw::Json, T>)
  Reply(T&& value) : value_(std::forward<T>(value)) {}

  static Reply bytes(std::vector<std::uint8_t> data) {
    Reply reply;
    reply.kind_ = Kind::Bytes;
    reply.bytes_ = std::move(data);
    return reply;
  }
  /// The bytes, or null when there are none (a frame not grabbed yet).
  static Reply bytes_or_null(std::optional<std::vector<std::uint8_t>> data) {
    return data ? bytes(std::move(*data)) : Reply();
  }
  /// The call never settles: the body ended the process (an install that restarts the program).
  static Reply none() {
    Reply reply;
    reply.kind_ = Kind::None;
    return reply;
  }

  Kind kind() const { return kind_; }
  const fw::Json& value() const { return value_; }
  const std::vector<std::uint8_t>& byte_data() const { return bytes_; }

 private:
  Kind kind_ = Kind::Value;
  fw::Json value_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace velmora
