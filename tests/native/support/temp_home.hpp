/*
 * Gives a test its own empty home by pointing five environment variables into a new directory
 * under /tmp. The old values are saved before the first change and put back on destruction, after
 * which the directory goes. The environment belongs to the whole process, so code that reads these
 * variables must run while the object lives.
 */
#pragma once
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace test {

/// A temporary home with the XDG variables pointing into it, restored and removed afterwards.
class TempHome {
 public:
  TempHome() {
    char pattern[] = "/tmp/velmora-test-XXXXXX";
    root_ = ::mkdtemp(pattern);
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
      // An unset variable is kept as nullopt, apart from one set to empty, so that the destructor
      // can unset it again.
      const char* old = std::getenv(name);
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    set("HOME", root_);
    set("XDG_DATA_HOME", root_ / "data");
    set("XDG_CONFIG_HOME", root_ / "config");
    set("XDG_CACHE_HOME", root_ / "cache");
    set("XDG_STATE_HOME", root_ / "state");
  }
  ~TempHome() {
    for (auto& [name, value] : saved_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path data() const { return root_ / "data"; }
  static void set(const char* name, const std::filesystem::path& value) { ::setenv(name, value.c_str(), 1); }

 private:
  std::filesystem::path root_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace test
