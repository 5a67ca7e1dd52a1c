/*
 * Turns a Range header and a file size into inclusive byte positions. Syntax is judged before
 * size, so a malformed header yields the whole file and only a well-formed range can come out
 * unsatisfiable.
 */
#include "framework/core/served_files/byte_range.hpp"

#include <charconv>
#include <string_view>

namespace fw {

namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Takes digits only, with nothing left over. Nineteen digits always fit in 64 bits, so longer text
// is refused before parsing.
std::optional<std::uint64_t> number(std::string_view text) {
  if (text.empty() || text.size() > 19) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

RangeChoice choose_range(std::optional<std::string_view> header, std::uint64_t size) {
  RangeChoice whole;
  if (!header) return whole;
  std::string_view spec = trimmed(*header);
  constexpr std::string_view kUnit = "bytes=";
  if (!spec.starts_with(kUnit)) return whole;
  spec = trimmed(spec.substr(kUnit.size()));
  if (spec.find(',') != std::string_view::npos) return whole;
  const auto dash = spec.find('-');
  if (dash == std::string_view::npos) return whole;
  const auto from = trimmed(spec.substr(0, dash)), to = trimmed(spec.substr(dash + 1));
  RangeChoice part{RangeChoice::Kind::Part};
  RangeChoice unsatisfiable{RangeChoice::Kind::Unsatisfiable};
  if (from.empty()) {  // the last n bytes
    const auto suffix = number(to);
    if (!suffix) return whole;
    if (*suffix == 0 || size == 0) return unsatisfiable;
    // With size 1000, "bytes=-300" gives 700 to 999, and "bytes=-5000" is cut to 0 to 999.
    part.first = *suffix >= size ? 0 : size - *suffix;
    part.last = size - 1;
    return part;
  }
  const auto first = number(from);
  if (!first) return whole;
  std::optional<std::uint64_t> last;
  if (!to.empty()) {
    last = number(to);
    if (!last || *last < *first) return whole;
  }
  // This also catches every first byte of an empty file, so size - 1 below cannot wrap.
  if (*first >= size) return unsatisfiable;
  part.first = *first;
  // An open or overlong end stops at the last byte: "bytes=900-2000" of 1000 bytes gives 900 to
  // 999.
  part.last = last && *last < size ? *last : size - 1;
  return part;
}

}  // namespace fw
