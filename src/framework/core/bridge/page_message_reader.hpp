#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "framework/core/util/json.hpp"

namespace fw {

/// Arrays of more integers 0 to 255 than this become byte nodes; shorter ones stay plain arrays.
inline constexpr std::size_t kByteNodeThreshold = 64;

/// Parses a message a page posted (`{"id","cmd","args"}` or the bridge's hello). A multi-megabyte
/// byte array must not become a tree of millions of numbers, so any array holding only integers
/// 0 to 255 and longer than `byte_node_threshold` is stored as one binary value (a byte node).
/// An array with any other element stays an ordinary array. Throws Error
/// "Reading the page message failed: <cause> at offset <n>" for text that is not JSON.
Json read_page_message(std::string_view text, std::size_t byte_node_threshold = kByteNodeThreshold);

/// The call id of a message that could not be read, when it starts as the bridge writes one:
/// `{"id":<digits>`, so the call can be answered with the reading error rather than left pending.
std::optional<std::uint64_t> leading_message_id(std::string_view text);

/// Turns every byte node inside `value` back into a plain array of numbers, for receivers that
/// expect ordinary JSON.
void expand_byte_nodes(Json& value);

}  // namespace fw
