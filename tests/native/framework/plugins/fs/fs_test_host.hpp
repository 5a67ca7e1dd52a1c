#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/plugins/fs/fs_plugin.hpp"
#include "framework/plugins/path_plugin.hpp"
#include "support/plugin_call_host.hpp"
#include "support/temp_home.hpp"

namespace test {

/// The fs and path plug-ins on an empty temporary home, with the application's folders in the
/// file-system scope the way the program opens them: the data, configuration, cache and log
/// folders, and in Documents only the sample-model library.
class FsPluginTest : public ::testing::Test {
 protected:
  FsPluginTest() : host_(plugins()) {
    auto& scope = host_.app().fs_scope();
    for (const auto& dir : {app_data(), app_config(), app_cache(), app_data() / "logs", documents() / "Velmora3-3DAsset"})
      scope.allow_directory(dir, true);
  }

  static std::vector<std::unique_ptr<fw::Plugin>> plugins() {
    std::vector<std::unique_ptr<fw::Plugin>> list;
    list.push_back(std::make_unique<fw::FsPlugin>());
    list.push_back(std::make_unique<fw::PathPlugin>());
    return list;
  }

  std::filesystem::path app_data() const { return home_.root() / "data" / "com.velmora3.app"; }
  std::filesystem::path app_config() const { return home_.root() / "config" / "com.velmora3.app"; }
  std::filesystem::path app_cache() const { return home_.root() / "cache" / "com.velmora3.app"; }
  std::filesystem::path documents() const { return home_.root() / "Documents"; }
  /// A folder beside the application's, outside the scope.
  std::filesystem::path outside() const { return home_.root() / "outside"; }

  static void write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  static std::string read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fw::Json value(const std::string& command, const fw::Json& args) { return host_.value("plugin:fs|" + command, args); }
  std::string error(const std::string& command, const fw::Json& args) { return host_.error("plugin:fs|" + command, args); }

  TempHome home_;
  PluginCallHost host_;
};

}  // namespace test
