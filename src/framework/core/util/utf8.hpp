#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace fw {

/// The length of the well-formed UTF-8 sequence at `p` (RFC 3629: no overlongs, no surrogates,
/// nothing above U+10FFFF), or 0 when the bytes from `p` to `last` do not start one.
std::size_t utf8_sequence_length(const char* p, const char* last);

/// `bytes` as UTF-8 text, each ill-formed sequence (its maximal valid prefix, or one stray byte)
/// replaced by one U+FFFD. Nothing is trimmed; NUL bytes stay.
std::string utf8_lossy(std::string_view bytes);

}  // namespace fw
