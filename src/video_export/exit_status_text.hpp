#pragma once
#include <string>

#include "framework/core/process/child_process.hpp"

namespace velmora {

/// "ExitStatus { code: Some(1) }", or "ExitStatus { code: None }" for a child without an exit
/// code (ended by a signal): the form the page's texts carry.
std::string exit_status_text(const fw::ExitStatus& status);

}  // namespace velmora
