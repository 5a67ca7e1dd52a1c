/*
 * Walks two JSON values side by side and returns at the first mismatch, described with its place,
 * such as $[0].name. Arrays and objects recurse with a longer path, and other values are compared
 * directly once their kinds agree. An empty string coming back from a nested call means "carry
 * on".
 */
#pragma once
#include <string>

#include "framework/core/util/json.hpp"

namespace test {

/// Where `actual` differs from `expected`, or empty when they are equal. Stricter than JSON
/// equality: an integer never equals a real (2 is not 2.0) and object keys must come in order.
inline std::string json_difference(const fw::Json& expected, const fw::Json& actual, const std::string& at = "$") {
  auto kind = [](const fw::Json& value) {
    if (value.is_number_integer()) return std::string("integer");
    if (value.is_number_float()) return std::string("real");
    return std::string(value.type_name());
  };
  if (kind(expected) != kind(actual))
    return at + ": expected " + kind(expected) + " " + expected.dump() + ", got " + kind(actual) + " " + actual.dump();
  if (expected.is_array()) {
    if (expected.size() != actual.size())
      return at + ": expected " + std::to_string(expected.size()) + " items, got " + actual.dump();
    // The sizes were found equal above, so actual[i] exists for each i.
    for (std::size_t i = 0; i < expected.size(); ++i)
      if (auto diff = json_difference(expected[i], actual[i], at + "[" + std::to_string(i) + "]"); !diff.empty())
        return diff;
    return "";
  }
  if (expected.is_object()) {
    auto e = expected.items().begin();
    auto a = actual.items().begin();
    for (; e != expected.items().end() && a != actual.items().end(); ++e, ++a) {
      if (e.key() != a.key()) return at + ": expected key " + e.key() + ", got " + a.key() + " in " + actual.dump();
      if (auto diff = json_difference(e.value(), a.value(), at + "." + e.key()); !diff.empty()) return diff;
    }
    // The loop ends with the shorter object. {"a":1} against {"a":1,"b":2} gets through it without
    // a difference, and this size check catches the extra key.
    if (expected.size() != actual.size()) return at + ": expected " + expected.dump() + ", got " + actual.dump();
    return "";
  }
  if (expected != actual) return at + ": expected " + expected.dump() + ", got " + actual.dump();
  return "";
}

}  // namespace test
