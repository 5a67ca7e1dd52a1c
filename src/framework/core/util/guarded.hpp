#pragma once
#include <mutex>
#include <utility>

#include "framework/core/util/error.hpp"

namespace fw {

/// The text every command answers once a slot's holder threw while holding it.
inline constexpr const char* kLockErrorText = "internal lock error";

/// A value behind its own lock. A callback that throws marks the slot poisoned; every later
/// access then throws Error("internal lock error"), as a poisoned lock does.
template <class T>
class Guarded {
 public:
  Guarded() = default;
  explicit Guarded(T value) : value_(std::move(value)) {}

  template <class F>
  decltype(auto) with(F&& f) {
    std::unique_lock lock(mutex_);
    if (poisoned_) throw Error(kLockErrorText);
    try {
      return f(value_);
    } catch (...) {
      poisoned_ = true;
      throw;
    }
  }

  /// Holds the lock for as long as the returned guard lives (a slot that stays locked across a step).
  class Locked {
   public:
    T& operator*() { return owner_->value_; }
    T* operator->() { return &owner_->value_; }
    std::unique_lock<std::mutex>& lock() { return lock_; }
   private:
    friend class Guarded;
    Locked(Guarded* owner) : owner_(owner), lock_(owner->mutex_) {
      if (owner_->poisoned_) throw Error(kLockErrorText);
    }
    Guarded* owner_;
    std::unique_lock<std::mutex> lock_;
  };
  Locked lock() { return Locked(this); }

  bool poisoned() const {
    std::scoped_lock lock(mutex_);
    return poisoned_;
  }

 private:
  mutable std::mutex mutex_;
  bool poisoned_ = false;
  T value_{};
};

}  // namespace fw
