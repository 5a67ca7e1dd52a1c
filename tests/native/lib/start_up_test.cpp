/*
 * Starts the built programs as child processes, each under a temporary home, and judges them by
 * standard output, standard error and exit status. A normal start prints one address for each page
 * and runs until it is terminated. A fatal failure gives status 101 and one line on standard error
 * before any address is printed, while help and version give 0. Except in the test of the shipped
 * program, the child is the test host.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/subprocess.hpp"
#include "support/temp_home.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// HOME and the four XDG folders all come from the temporary home, so the child does not fall back
// on those of the account running the tests.
std::map<std::string, std::string> env_for(const test::TempHome& home) {
  return {{"HOME", home.root()},
          {"XDG_DATA_HOME", home.data()},
          {"XDG_CONFIG_HOME", home.root() / "config"},
          {"XDG_CACHE_HOME", home.root() / "cache"},
          {"XDG_STATE_HOME", home.root() / "state"}};
}

// Counts newlines, so a last line without one is not counted. Expecting 1 therefore also requires
// the message to be ended properly.
std::size_t line_count(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

TEST(StartUp, ServesBothPagesAndExitsCleanlyOnTerminate) {
  test::TempHome home;
  test::Subprocess host({VELMORA3_TEST_HOST, "--serve", "--port", "0"}, env_for(home));
  // Port 0 lets the system choose a free port, which is why the addresses are compared only up to
  // the colon before it. Waiting for both lines also makes sure that start-up has got that far.
  auto lines = host.read_lines(2, 15s);
  ASSERT_EQ(lines.size(), 2u) << host.err();
  EXPECT_EQ(lines[0].rfind("main http://127.0.0.1:", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("/index.html?token="), std::string::npos);
  EXPECT_EQ(lines[1].rfind("video http://127.0.0.1:", 0), 0u) << lines[1];
  EXPECT_TRUE(fs::is_directory(home.data() / "com.velmora3.app" / "projects"));
  host.terminate();
  EXPECT_EQ(host.wait(), 0);
  EXPECT_EQ(host.err(), "");
}

TEST(StartUp, StorageFailureIsReportedAndStartUpGoesOn) {
  test::TempHome home;
  // Unlike the failures in the next test, this one is not fatal: both addresses are still printed
  // and the status after terminate is 0.
  std::ofstream(home.data().string()) << "a file where the data folder should be";
  test::Subprocess host({VELMORA3_TEST_HOST, "--serve", "--port", "0"}, env_for(home));
  auto lines = host.read_lines(2, 15s);
  EXPECT_EQ(lines.size(), 2u);
  host.terminate();
  EXPECT_EQ(host.wait(), 0);
  EXPECT_EQ(host.err(), "Could not resolve project storage scope: Not a directory (os error 20)\n");
}

TEST(StartUp, FatalFailuresEndWithStatus101AndOneLineBeforeAnyWindow) {
  // A loopback port already taken: the backend cannot accept, a failure inside the framework.
  const int taken = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(taken, 1), 0);
  // The port was left at 0 for bind, so the system picked one; this reads it back, and ntohs turns
  // it from network byte order into a plain number. The socket stays open until the end of the
  // test, which keeps the port taken.
  ASSERT_EQ(::getsockname(taken, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string taken_port = std::to_string(ntohs(address.sin_port));
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    const char* stderr_start;
  } cases[] = {
      {"configuration builder throws", {"--serve"}, {{"VELMORA3_TEST_CONTEXT_PANIC", "1"}},
       "the generated application context panicked during creation: "},
      {"unknown option", {"--serve", "--frobnicate"}, {}, "Reading the command line failed: unknown option"},
      {"bad port", {"--serve", "--port", "70000"}, {}, "Reading the command line failed: --port takes"},
      {"no display for the desktop", {}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
       "Building the application failed: Starting the desktop failed: no display available; use --serve to open it "
       "in a browser"},
      {"loopback port in use", {"--serve", "--port", taken_port}, {}, "Starting the loopback server failed: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempHome home;
    auto env = env_for(home);
    // insert leaves existing keys alone, so a case can add variables but cannot replace the
    // folders set by env_for.
    env.insert(c.env.begin(), c.env.end());
    std::vector<std::string> argv{VELMORA3_TEST_HOST};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    test::Subprocess host(argv, env);
    EXPECT_EQ(host.wait(), 101);
    EXPECT_EQ(host.out(), "") << "a page address was printed";
    EXPECT_EQ(line_count(host.err()), 1u) << host.err();
    // Only the beginning is compared, because some messages go on with details that depend on the
    // system.
    EXPECT_EQ(host.err().rfind(c.stderr_start, 0), 0u) << host.err();
  }
  ::close(taken);
}

TEST(StartUp, TheShippedProgramHasNoTestControl) {
  // Tried with and without --serve: both must be refused as an unknown option before a page is
  // served or a window is opened. This runs the shipped program, not the test host.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--serve", "--port", "0", "--test-control"},
                                              std::vector<std::string>{"--test-control"}}) {
    SCOPED_TRACE(args.back());
    test::TempHome home;
    std::vector<std::string> argv{VELMORA3_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    test::Subprocess program(argv, env_for(home));
    EXPECT_EQ(program.wait(), 101);
    EXPECT_EQ(program.out(), "") << "a page address was printed";
    EXPECT_EQ(program.err(), "Reading the command line failed: unknown option \"--test-control\"\n");
  }
}

TEST(StartUp, HelpAndVersionPrintTheirTextAndExitWithoutStarting) {
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> printed;
  } cases[] = {
      {{"--help"}, {"Usage: velmora3 [--serve [--port N]]\n", "\n  --serve ", "\n  --port N "}},
      {{"--version"}, {"Velmora 3 3.20.0\n"}},
      {{"--serve", "--port", "0", "--help"}, {"Usage: velmora3 "}},
      // Answered even with no display and an option the program does not know.
      {{"--frobnicate", "--version"}, {"Velmora 3 3.20.0\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    test::TempHome home;
    auto env = env_for(home);
    // With both display variables empty a desktop start ends with status 101, as in the failure
    // table above. Status 0 here shows that the text is answered before that point.
    env.insert({{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
    std::vector<std::string> argv{VELMORA3_TEST_HOST};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    test::Subprocess host(argv, env);
    EXPECT_EQ(host.wait(), 0);
    for (const auto& text : c.printed) EXPECT_NE(host.out().find(text), std::string::npos) << host.out();
    EXPECT_EQ(host.err(), "");
    // A program that really starts creates this folder for its project storage, so its absence
    // shows that set-up was never reached.
    EXPECT_FALSE(fs::exists(home.data() / "com.velmora3.app")) << "the program started";
  }
}

}  // namespace
