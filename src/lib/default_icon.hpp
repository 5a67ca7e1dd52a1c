#pragma once
#include "framework/core/app_context.hpp"

namespace velmora {

/// The 16 x 16 RGBA icon every window shows unless told otherwise (1,024 bytes).
fw::Icon default_window_icon();

}  // namespace velmora
