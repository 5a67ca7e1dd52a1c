#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace fw {

/// What one Range header asks of a file of `size` bytes. A header we do not take (junk, a
/// first byte after the last, several ranges) is ignored as HTTP allows: the whole file.
struct RangeChoice {
  enum class Kind { Whole, Part, Unsatisfiable };
  Kind kind = Kind::Whole;
  std::uint64_t first = 0;  // inclusive
  std::uint64_t last = 0;   // inclusive; meaningful for Part
};

RangeChoice choose_range(std::optional<std::string_view> header, std::uint64_t size);

}  // namespace fw
