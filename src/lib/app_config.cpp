#include "lib/app_config.hpp"

#include "lib/default_icon.hpp"
#include "lib/permissions/permission_authority.hpp"
#include "lib/updater_key.hpp"

namespace velmora {

fw::WindowConfig main_window_config() {
  fw::WindowConfig window;
  window.label = "main";
  window.title = kProductName;
  window.url = "index.html";
  window.width = 1440;
  window.height = 900;
  window.min_width = 960;
  window.min_height = 600;
  window.decorations = false;        // the page draws its own title bar
  window.drag_drop_enabled = false;  // files reach the page as HTML drag events
  window.title_follows_page = true;  // "<project> - Velmora 3" for the window manager's lists
  window.background_color = fw::Rgba{1, 0, 7, 255};
  return window;
}

fw::WindowConfig video_window_config() {
  fw::WindowConfig window;
  window.label = "video";
  window.title = "Velmora 3 - Video";
  window.url = "video.html";
  window.width = 960;
  window.height = 540;
  window.min_width = 320;
  window.min_height = 180;
  window.create = false;  // opened by the video feature; it keeps the system frame
  window.drag_drop_enabled = false;
  window.background_color = fw::Rgba{1, 0, 7, 255};
  return window;
}

fw::AppContext build_context(fw::AssetTable asset_table) {
  fw::AppContext context;
  auto& config = context.app_config;

  config.product_name = kProductName;
  config.version = kVersion;
  config.identifier = kIdentifier;

  config.windows.push_back(main_window_config());
  config.runtime_windows.push_back(video_window_config());
  config.content_security_policy.reset();  // the pages are served without one

  // Build-time only: the page's development server and the built front end.
  config.build.dev_url = "http://localhost:1420/";
  config.build.frontend_dist = "../dist";

  config.bundle.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                         "icons/icon.ico"};
  config.bundle.external_bin = {"binaries/ffmpeg"};

  config.plugins = fw::Json::object();
  config.plugins["updater"]["pubkey"] = updater_public_key();
  config.plugins["updater"]["windows"]["installMode"] = "passive";

  context.package_info.name = kProductName;
  context.package_info.version = fw::SemVer::parse(kVersion);
  context.package_info.authors = "you";
  context.package_info.description = "Velmora 3 - lightweight desktop bathymetry viewer";

  context.asset_table = std::move(asset_table);
  context.default_window_icon = default_window_icon();
  context.permission_authority = permission_authority();
  return context;
}

}  // namespace velmora
