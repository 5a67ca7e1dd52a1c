#pragma once
#include <string>
#include <string_view>

namespace fw {

/// The bridge's path on the loopback server; `?label=<label>` names the window.
inline constexpr std::string_view kIpcPath = "/__velmora/ipc";

/// The script element that selects the WebSocket transport for `label` and carries the bridge,
/// followed by the link-click script.
std::string bridge_script_element(std::string_view label);

/// Inserts `element` right after the opening <head> tag, so it runs before any of the page's own
/// scripts; at the very start when the page has no head.
std::string insert_after_head(std::string_view html, std::string_view element);

}  // namespace fw
