#pragma once
#include "framework/core/app_context.hpp"

namespace velmora {

inline constexpr const char* kProductName = "Velmora 3";
inline constexpr const char* kVersion = "3.20.0";
inline constexpr const char* kIdentifier = "com.velmora3.app";

/// The whole built-in configuration; every value is a constant of the program. Throws when a
/// built-in value cannot be parsed (start-up then stops).
fw::AppContext build_context(fw::AssetTable asset_table);

/// The main window as the program opens it.
fw::WindowConfig main_window_config();
/// The video window, opened at run time by the video feature.
fw::WindowConfig video_window_config();

/// Items the Windows build carries in its executable; recorded here, without effect on Linux.
struct WindowsVersionResource {
  const char* file_version = "3.20.0.0";
  const char* company_name = "velmora3";
  const char* file_description = "Velmora 3";
  const char* product_name = "Velmora 3";
  const char* product_version = "3.20.0";
  int icon_group_id = 32512;
};

}  // namespace velmora
