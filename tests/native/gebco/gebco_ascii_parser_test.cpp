/*
 * Checks how the parser turns the text of a GEBCO reply into a flat, row-by-row list of
 * elevations, and which exact error it throws for text it refuses. Both tables feed it replies
 * built around one data block, mostly through reply(), which adds what surrounds the block in a
 * full answer. The expected row and column counts are passed in separately from the text.
 */
#include "gebco/gebco_ascii_parser.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "framework/core/util/error.hpp"

namespace {

using velmora::parse_gebco_ascii;

const std::string kHeader =
    "Dataset {\n    Grid {\n      ARRAY:\n        Int16 elevation[lat = 2][lon = 3];\n    } elevation;\n} d;\n"
    "---------------------------------------------\n";

// The blocks passed in end with a line end, so the one added here makes the blank line that closes
// the block. An empty block gives zero values this way, and the latitudes after it must not be
// counted as elevations.
std::string reply(const std::string& block) {
  return kHeader + "elevation.elevation[2][3]\n" + block + "\nelevation.lat[2]\n-1.5, -1.49\n";
}

TEST(ParseGebcoAscii, ReadsValuesInOrder) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    const char* name;
    std::string text;
    std::vector<double> want;
  } cases[] = {
      {"plain", reply("[0], -10, -20, -30\n[1], 1, 2, 3\n"), {-10, -20, -30, 1, 2, 3}},
      {"crlf", reply("[0], -10, -20, -30\r\n[1], 1, 2, 3\r\n"), {-10, -20, -30, 1, 2, 3}},
      {"notation", reply("[0], +5, 1e3, -2.5E-1\n[1],.5,7.,  -0  \n"), {5, 1000, -0.25, 0.5, 7, -0.0}},
      {"infinities", reply("[0], inf, -Infinity, +INF\n[1], 1, 2, 3\n"), {kInf, -kInf, kInf, 1, 2, 3}},
      {"out of range", reply("[0], 1e400, -1e400, 1e-400\n[1], 1, 2, 3\n"), {kInf, -kInf, 0, 1, 2, 3}},
      {"indented header, no final line end", "  elevation.elevation[2][3]\n[0], 1, 2, 3\n[1], 4, 5, 6",
       {1, 2, 3, 4, 5, 6}},
      {"block ends at the first blank line", reply("[0], 1, 2, 3\n[1], 4, 5, 6\n  \t\n[2], junk\n"),
       {1, 2, 3, 4, 5, 6}},
      {"unicode blanks are stripped", reply("\u00a0[0], 1,\u2003 2 , 3\u3000\n[1], 4, 5, 6\n"), {1, 2, 3, 4, 5, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto values = parse_gebco_ascii(c.text, 2, 3);
    ASSERT_EQ(values.size(), c.want.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      EXPECT_EQ(values[i], c.want[i]) << "value " << i;
      // Equality treats -0.0 and 0.0 as the same, so only the sign bit shows that "-0" kept its
      // sign and that 1e-400 became a positive zero.
      EXPECT_EQ(std::signbit(values[i]), std::signbit(c.want[i])) << "value " << i;
    }
  }
}

// Kept out of the table above because NaN never equals itself. Index 4 is the middle value of the
// second row, "-nan".
TEST(ParseGebcoAscii, KeepsNotANumber) {
  auto values = parse_gebco_ascii(reply("[0], NaN, 1, nan\n[1], 1, -nan, 3\n"), 2, 3);
  EXPECT_TRUE(std::isnan(values[0]));
  EXPECT_TRUE(std::isnan(values[2]));
  EXPECT_TRUE(std::isnan(values[4]));
  EXPECT_EQ(values[1], 1);
}

// Messages are compared in full, including the quoted piece. Several rows hold one line of three
// values where six are expected, yet the bad value is reported, so it must be found before the
// total is checked. The total is what counts at the end: 4 + 4 + 3 values give 11 against 3x4 =
// 12.
TEST(ParseGebcoAscii, RefusesBadReplies) {
  const struct {
    const char* name;
    std::string text;
    std::int64_t rows, cols;
    const char* error;
  } cases[] = {
      {"error after blank lines", "\n \r\n\u00a0Error {\n    code = 400;\n    message = \"x\";\n};\n\n", 2, 3,
       "GEBCO service returned an error: Error {\n    code = 400;\n    message = \"x\";\n};"},
      {"lower-case error is no service error", "error {}", 2, 3,
       "Unexpected GEBCO response format: elevation data block not found."},
      {"no block", kHeader + "elevation.lat[2]\n1, 2\n", 2, 3,
       "Unexpected GEBCO response format: elevation data block not found."},
      {"row without label", reply("[0] 1 2 3\n"), 2, 3, "Malformed GEBCO data row: '[0] 1 2 3'"},
      {"trailing comma", reply("[0], 1, 2, 3,\n[1], 4, 5, 6\n"), 2, 3, "Invalid elevation value in GEBCO response: ''"},
      {"empty piece", reply("[0], 1,, 3\n[1], 4, 5, 6\n"), 2, 3, "Invalid elevation value in GEBCO response: ''"},
      {"word", reply("[0], 1, deep, 3\n"), 2, 3, "Invalid elevation value in GEBCO response: 'deep'"},
      {"hexadecimal", reply("[0], 0x10, 2, 3\n"), 2, 3, "Invalid elevation value in GEBCO response: '0x10'"},
      {"nan with payload", reply("[0], nan(1), 2, 3\n"), 2, 3, "Invalid elevation value in GEBCO response: 'nan(1)'"},
      {"two signs", reply("[0], +-1, 2, 3\n"), 2, 3, "Invalid elevation value in GEBCO response: '+-1'"},
      {"trailing junk", reply("[0], 12m, 2, 3\n"), 2, 3, "Invalid elevation value in GEBCO response: '12m'"},
      {"one short", reply("[0], 1, 2, 3, 4\n[1], 5, 6, 7, 8\n[2], 9, 10, 11\n"), 3, 4,
       "GEBCO response had 11 elevation values, expected 12 (3x4)."},
      {"one too many", reply("[0], 1, 2, 3\n[1], 4, 5, 6, 7\n"), 2, 3,
       "GEBCO response had 7 elevation values, expected 6 (2x3)."},
      {"empty block", reply(""), 2, 3, "GEBCO response had 0 elevation values, expected 6 (2x3)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      parse_gebco_ascii(c.text, c.rows, c.cols);
      // Reached only when the parser throws nothing; without it, accepted input would pass
      // unnoticed.
      ADD_FAILURE() << "accepted";
    } catch (const fw::Error& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
}

}  // namespace
