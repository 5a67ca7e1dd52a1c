#pragma once
#include <string_view>

namespace fw {

/// The link-click script injected into every page right after the bridge script: links meant for
/// a new window go to the opener (generated at build time).
std::string_view link_clicks_script();

}  // namespace fw
