#pragma once
#include <string>
#include <string_view>

namespace fw {

/// 32 bytes from the system's random source as 64 lower-case hex digits. Throws Error when the
/// source fails.
std::string make_page_token();

/// Equality that looks at every byte, so how long a wrong guess takes tells nothing of the token.
bool tokens_equal(std::string_view a, std::string_view b) noexcept;

}  // namespace fw
