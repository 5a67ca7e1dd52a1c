#include <gtest/gtest.h>

#include "lib/app_config.hpp"

namespace {

TEST(AppConfig, BuiltInValues) {
  auto context = velmora::build_context(fw::AssetTable());
  const auto& config = context.app_config;
  EXPECT_EQ(config.product_name, "Velmora 3");
  EXPECT_EQ(config.identifier, "com.velmora3.app");
  EXPECT_EQ(context.package_info.version.to_string(), "3.20.0");
  EXPECT_EQ(context.package_info.description, "Velmora 3 - lightweight desktop bathymetry viewer");
  EXPECT_EQ(context.package_info.authors, "you");
  EXPECT_FALSE(config.content_security_policy);
  EXPECT_EQ(config.bundle.external_bin, std::vector<std::string>{"binaries/ffmpeg"});
  EXPECT_EQ(config.plugins["updater"]["windows"]["installMode"], "passive");
  EXPECT_EQ(config.plugins["updater"]["pubkey"].get<std::string>().size(), 152u);

  ASSERT_EQ(config.windows.size(), 1u);
  const auto& main = config.windows[0];
  EXPECT_EQ(main.label, "main");
  EXPECT_EQ(main.title, "Velmora 3");
  EXPECT_EQ(main.url, "index.html");
  EXPECT_EQ(std::make_pair(main.width, main.height), std::make_pair(1440, 900));
  EXPECT_EQ(main.min_width, 960);
  EXPECT_EQ(main.min_height, 600);
  EXPECT_FALSE(main.decorations);
  EXPECT_FALSE(main.drag_drop_enabled);
  EXPECT_TRUE(main.title_follows_page);
  ASSERT_TRUE(main.background_color);
  EXPECT_EQ(main.background_color->r, 1);
  EXPECT_EQ(main.background_color->g, 0);
  EXPECT_EQ(main.background_color->b, 7);
  EXPECT_EQ(main.background_color->a, 255);
  EXPECT_TRUE(main.create && main.resizable && main.maximizable);

  ASSERT_EQ(config.runtime_windows.size(), 1u);
  EXPECT_EQ(config.runtime_windows[0].label, "video");
  EXPECT_EQ(config.runtime_windows[0].url, "video.html");
  EXPECT_FALSE(config.runtime_windows[0].title_follows_page);  // keeps "Velmora 3 - Video"

  EXPECT_EQ(context.default_window_icon.width, 16);
  EXPECT_EQ(context.default_window_icon.rgba.size(), 1024u);
}

}  // namespace
