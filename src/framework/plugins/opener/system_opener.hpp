#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fw {

/// Where the opener hands what it admitted. Loop thread; `done` runs there too, with nothing on
/// success or the error text.
class SystemOpener {
 public:
  using Done = std::function<void(std::optional<std::string> error)>;
  virtual ~SystemOpener() = default;
  virtual void open_url(const std::string& url, Done done) = 0;
  /// `paths` are absolute and exist.
  virtual void reveal_items(const std::vector<std::filesystem::path>& paths, Done done) = 0;
};

/// The desktop's own handlers through GIO: an address goes to the default application of its
/// scheme; items are shown by the file manager's D-Bus interface (FileManager1.ShowItems), or
/// when no file manager answers there, their folders open in the folder's default application.
std::unique_ptr<SystemOpener> make_desktop_opener();

/// Appends "open_url <url>" and "reveal <path>" lines to `log` instead of opening anything, so a
/// test can see what the page asked for.
std::unique_ptr<SystemOpener> make_logging_opener(std::filesystem::path log);

}  // namespace fw
