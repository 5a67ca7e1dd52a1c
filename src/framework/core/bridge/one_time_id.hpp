#pragma once
#include <string>
#include <string_view>

namespace fw {

/// 128 random bits as 32 hex digits, for ids a page must not guess. Throws Error
/// "<failed_step> failed: <cause>" when the system's random source fails.
std::string one_time_id(std::string_view failed_step);

}  // namespace fw
