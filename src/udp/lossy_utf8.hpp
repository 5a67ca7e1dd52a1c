#pragma once
#include <string>
#include <string_view>

namespace velmora {

/// `bytes` as UTF-8 text, each invalid sequence (its maximal valid prefix, or one stray byte)
/// replaced by U+FFFD. Nothing is trimmed; NUL bytes stay.
std::string decode_lossy_utf8(std::string_view bytes);

}  // namespace velmora
