#pragma once
#include <webkit2/webkit2.h>

#include "framework/core/window_config.hpp"

namespace fw {

/// Paints `color` behind everything in the window and in its web view, so no white or grey frame
/// shows between mapping the window and the page's first paint.
void apply_window_background(GtkWindow* window, WebKitWebView* view, Rgba color);

}  // namespace fw
