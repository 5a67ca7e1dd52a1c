#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace fw {

/// What the command line asks of the backend: `--serve [--port N] [--test-control]`.
struct BackendOptions {
  bool serve = false;
  std::uint16_t port = 0;  // 0: the system chooses
  bool test_control = false;
  bool display_available = false;  // a desktop session to show windows in
  /// The serve backend closes a connection whose request head or body makes no progress for this
  /// long (and an idle one between requests).
  std::chrono::seconds progress_timeout{30};
  /// The desktop's web views offer the inspector and copy the page's console to stdout.
  bool devtools = false;
  // Test builds only (never read from the command line): a page path whose answer is held back
  // for ever, a script run in the main window once its page has loaded, and a file the opener
  // writes the addresses and items it is given to instead of opening them.
  std::string test_hold_back_path;
  std::string test_eval_script;
  std::string test_opener_log;
  // Test builds only: the printed tokens admit every load, not only the first, so that test
  // browsers with fresh cookie jars can open the same address again.
  bool test_reusable_tokens = false;
};

/// Throws Error for an option it does not know or a bad port.
BackendOptions parse_backend_options(const std::vector<std::string>& argv);

}  // namespace fw
