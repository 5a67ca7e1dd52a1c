/*
 * Records requests as lines in a text file. Unlike an opener that waits for the desktop, it calls
 * `done` before the request returns.
 */
#include <cerrno>
#include <fstream>

#include "framework/core/util/system_error_text.hpp"
#include "framework/plugins/opener/system_opener.hpp"

namespace fw {

namespace {

class LoggingOpener : public SystemOpener {
 public:
  explicit LoggingOpener(std::filesystem::path log) : log_(std::move(log)) {}

  void open_url(const std::string& url, Done done) override { done(append({"open_url " + url})); }

  void reveal_items(const std::vector<std::filesystem::path>& paths, Done done) override {
    std::vector<std::string> lines;
    for (const auto& path : paths) lines.push_back("reveal " + path.string());
    done(append(lines));
  }

 private:
  // The file is opened anew for each request in append mode, so earlier lines stay and new ones
  // can be read once `done` runs.
  std::optional<std::string> append(const std::vector<std::string>& lines) {
    std::ofstream out(log_, std::ios::app);
    for (const auto& line : lines) out << line << '\n';
    // Pushes buffered text out now, so a full disk shows in the test below; in the destructor the
    // failure would go unnoticed. A failed open is caught by the same test.
    out.flush();
    if (!out) return "Writing the opener log " + log_.string() + " failed: " + system_error_text(errno);
    return std::nullopt;
  }

  std::filesystem::path log_;
};

}  // namespace

std::unique_ptr<SystemOpener> make_logging_opener(std::filesystem::path log) {
  return std::make_unique<LoggingOpener>(std::move(log));
}

}  // namespace fw
