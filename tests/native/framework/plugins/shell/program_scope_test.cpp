/*
 * Checks how a list of program grants turns into answers about single calls. The first test builds
 * one scope and asks it about many name, sidecar and argument combinations, comparing the optional
 * refusal text. The second feeds the constructor grants it can't accept and compares the text of
 * the error it throws.
 */
#include "framework/core/scopes/program_scope.hpp"

#include <gtest/gtest.h>

#include "framework/core/util/error.hpp"

namespace {

TEST(ProgramScope, AdmitsOnlyWhatAGrantNames) {
  // The first grant leaves its arguments unset and so admits whatever arguments come, while the
  // second fixes the exact list: ["%s"] and ["%s", "x", "x"] are both refused. Names are compared
  // as plain text, so a trailing space, other letter case or a detour through ".." doesn't match.
  // The sidecar flag has to match too.
  const fw::ProgramScope scope({{"binaries/ffmpeg", true, std::nullopt}, {"/usr/bin/printf", false, {{"%s", "x"}}}});
  const std::string refused = "program not allowed on the configured shell scope: ";
  const struct {
    const char* program;
    bool sidecar;
    std::vector<std::string> args;
    std::optional<std::string> refusal;
  } cases[] = {
      {"binaries/ffmpeg", true, {}, std::nullopt},
      {"binaries/ffmpeg", true, {"-i", "rtsp://camera/stream", "-f", "mjpeg", "-"}, std::nullopt},
      {"binaries/ffmpeg", false, {}, refused + "binaries/ffmpeg"},
      {"ffmpeg", true, {}, refused + "ffmpeg"},
      {"binaries/ffmpeg ", true, {}, refused + "binaries/ffmpeg "},
      {"binaries/FFMPEG", true, {}, refused + "binaries/FFMPEG"},
      {"binaries/../binaries/ffmpeg", true, {}, refused + "binaries/../binaries/ffmpeg"},
      {"/bin/sh", false, {"-c", "true"}, refused + "/bin/sh"},
      {"/usr/bin/printf", false, {"%s", "x"}, std::nullopt},
      {"/usr/bin/printf", false, {"%s", "y"}, refused + "/usr/bin/printf"},
      {"/usr/bin/printf", false, {"%s"}, refused + "/usr/bin/printf"},
      {"/usr/bin/printf", false, {"%s", "x", "x"}, refused + "/usr/bin/printf"},
      {"/usr/bin/printf", true, {"%s", "x"}, refused + "/usr/bin/printf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    EXPECT_EQ(scope.refusal(c.program, c.sidecar, c.args), c.refusal);
  }
  // A default-built scope holds no grants, so even the name admitted above is refused.
  EXPECT_EQ(fw::ProgramScope().refusal("binaries/ffmpeg", true, {}), refused + "binaries/ffmpeg");
}

TEST(ProgramScope, RefusesGrantsThatNameNoFixedProgram) {
  const struct {
    fw::ProgramGrant grant;
    const char* error;
  } cases[] = {
      {{"", true, std::nullopt}, "Building the shell scope failed: a grant names no program"},
      {{"printf", false, std::nullopt}, "Building the shell scope failed: the program printf is not an absolute path"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    try {
      fw::ProgramScope scope({c.grant});
      // Reached when the constructor accepted the grant; without it such a case would pass
      // unnoticed.
      ADD_FAILURE() << "built";
    } catch (const fw::Error& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
}

}  // namespace
