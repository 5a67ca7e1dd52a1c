#pragma once
#include <string>

namespace fw {

/// The system's message for errno `code` followed by " (os error N)".
std::string system_error_text(int code);

}  // namespace fw
