/*
 * Keeps shared objects keyed by their static type. Values are stored as shared_ptr<void>, which
 * still destroys each object by its original type, and the key makes the cast back exact.
 */
#pragma once
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "framework/core/util/error.hpp"

namespace fw {

/// One shared instance per type for the whole run; each type may be registered once.
class StateRegistry {
 public:
  template <class T>
  void manage(std::shared_ptr<T> state) {
    // Keyed by T as written: an object managed as a base class is not found under its derived
    // type.
    auto [it, inserted] = states_.try_emplace(std::type_index(typeid(T)), std::move(state));
    if (!inserted)
      throw Error(std::string("Registering the state object failed: a state of type ") + typeid(T).name() +
                  " is already managed");
  }

  template <class T>
  std::shared_ptr<T> try_get() const {
    auto it = states_.find(std::type_index(typeid(T)));
    return it == states_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }

  template <class T>
  T& get() const {
    auto state = try_get<T>();
    // Also reached when a null pointer was registered.
    if (!state) throw Error(std::string("state not managed for type ") + typeid(T).name());
    return *state;
  }

  std::size_t size() const { return states_.size(); }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
};

}  // namespace fw
