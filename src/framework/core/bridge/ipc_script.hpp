#pragma once
#include <string_view>

namespace fw {

/// The bridge script injected into every page before its own scripts (generated at build time).
std::string_view ipc_script();

}  // namespace fw
