#pragma once
#include <cstddef>

namespace fw {

/// The length of the well-formed UTF-8 sequence at `p` (RFC 3629: no overlongs, no surrogates,
/// nothing above U+10FFFF), or 0 when the bytes from `p` to `last` do not start one.
std::size_t utf8_sequence_length(const char* p, const char* last);

}  // namespace fw
