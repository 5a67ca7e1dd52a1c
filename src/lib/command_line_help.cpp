/*
 * Turns a help or version request on the command line into the text to show, taken from the usage
 * constant or built from kVersion; an empty result means the program should start.
 */
#include "lib/command_line_help.hpp"

#include "lib/app_config.hpp"

namespace velmora {

namespace {

constexpr const char* kUsage =
    "Usage: velmora3 [--serve [--port N]]\n"
    "\n"
    "Without options the program opens its desktop window.\n"
    "  --serve     serve the pages on loopback instead and print one address per window;\n"
    "              open the main address in a browser on this machine\n"
    "  --port N    the loopback port for --serve (0, the default: any free port)\n"
    "  --help      show this text\n"
    "  --version   show the program's version\n";

}  // namespace

std::optional<std::string> command_line_help(const std::vector<std::string>& argv) {
  // Starts at 1 because argv[0] is by convention the program's own name; an empty vector skips the
  // loop as well.
  for (std::size_t i = 1; i < argv.size(); ++i) {
    if (argv[i] == "--help" || argv[i] == "-h") return std::string(kUsage);
    if (argv[i] == "--version") return std::string("Velmora 3 ") + kVersion + "\n";
  }
  return std::nullopt;
}

}  // namespace velmora
