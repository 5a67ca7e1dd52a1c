/*
 * Checks that version text parses and prints back unchanged, that malformed text throws fw::Error,
 * and that compare() orders versions by precedence.
 */
#include <gtest/gtest.h>

#include "framework/core/util/error.hpp"
#include "framework/core/util/semver.hpp"

namespace {

TEST(SemVer, ParsesAndPrintsBack) {
  for (const char* text : {"3.20.0", "0.0.1", "1.2.3-beta.1", "1.2.3-rc.1+build.7", "10.0.0+x"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(fw::SemVer::parse(text).to_string(), text);
  }
  auto v = fw::SemVer::parse("3.20.0");
  EXPECT_EQ(v.major, 3u);
  EXPECT_EQ(v.minor, 20u);
  EXPECT_EQ(v.patch, 0u);
  EXPECT_TRUE(v.pre_release.empty());
}

TEST(SemVer, RefusesWhatIsNotAVersion) {
  // Leading zeros are refused both in the core numbers (03.1.0) and in a numeric pre-release part
  // (1.2.3-01).
  for (const char* text : {"", "3.20", "3.20.0.1", "03.1.0", "a.b.c", "1.2.3-", "1.2.3-01", "1.2.3+", "1..3"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(fw::SemVer::parse(text), fw::Error);
  }
}

TEST(SemVer, OrdersByPrecedence) {
  const char* ordered[] = {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2",
                           "1.0.0-beta.11", "1.0.0-rc.1", "1.0.0", "1.0.1", "1.1.0", "3.20.0", "3.100.0"};
  // Neighbours are compared both ways. beta.2 before beta.11 and 3.20.0 before 3.100.0 hold only
  // if numbers are compared as numbers, not as text.
  for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
    SCOPED_TRACE(ordered[i]);
    EXPECT_LT(fw::SemVer::parse(ordered[i]).compare(fw::SemVer::parse(ordered[i + 1])), 0);
    EXPECT_GT(fw::SemVer::parse(ordered[i + 1]).compare(fw::SemVer::parse(ordered[i])), 0);
  }
  // Build metadata after the plus sign has no say in the order.
  EXPECT_EQ(fw::SemVer::parse("1.0.0+a").compare(fw::SemVer::parse("1.0.0+b")), 0);
}

}  // namespace
