/*
 * Builds the options in one pass over the arguments and the session's environment; the first
 * argument it cannot accept ends the parse with an Error, and a repeated --port keeps the last
 * value.
 */
#include "framework/core/backend_options.hpp"

#include <charconv>
#include <cstdlib>

#include "framework/core/util/error.hpp"

namespace fw {

BackendOptions parse_backend_options(const std::vector<std::string>& argv) {
  BackendOptions options;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable set to an empty string counts as unset.
  options.display_available = (display && *display) || (wayland && *wayland);
  for (std::size_t i = 1; i < argv.size(); ++i) {
    const std::string& arg = argv[i];
    if (arg == "--serve") {
      options.serve = true;
    } else if (arg == "--test-control") {
      options.test_control = true;
    } else if (arg == "--port") {
      if (i + 1 >= argv.size()) throw Error("Reading the command line failed: --port needs a number");
      const std::string& text = argv[++i];
      unsigned value = 0;
      // No sign or leading space is accepted. "80x" stops before the end of the text and is
      // refused; 65536 parses but fails the range test, which must precede the narrowing cast
      // below.
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
      if (ec != std::errc() || end != text.data() + text.size() || value > 65535)
        throw Error("Reading the command line failed: --port takes a number from 0 to 65535, not \"" + text + "\"");
      options.port = static_cast<std::uint16_t>(value);
    } else {
      throw Error("Reading the command line failed: unknown option \"" + arg + "\"");
    }
  }
  return options;
}

}  // namespace fw
