/*
 * Runs a table of date strings through normalise_release_date and checks the RFC 3339 text it
 * returns, or that it returns nothing.
 */
#include "updates/release_date.hpp"

#include <gtest/gtest.h>

namespace {

TEST(ReleaseDate, WritesRfc3339) {
  // Letters become upper case, a zero offset becomes Z, other offsets stay unconverted, and
  // trailing zeros leave the fraction: .250 gives .25 and .000 vanishes. 29 February passes for
  // 2024 but not for 2026, which is no leap year.
  struct Case {
    const char* in;
    const char* out;  // null: not writable
  } cases[] = {
      {"2026-12-01T08:30:00Z", "2026-12-01T08:30:00Z"},
      {"2026-12-01t08:30:00z", "2026-12-01T08:30:00Z"},
      {"2026-12-01T08:30:00.000Z", "2026-12-01T08:30:00Z"},
      {"2026-12-01T08:30:00.250Z", "2026-12-01T08:30:00.25Z"},
      {"2026-12-01T08:30:00+00:00", "2026-12-01T08:30:00Z"},
      {"2026-12-01T08:30:00-03:30", "2026-12-01T08:30:00-03:30"},
      {"2026-12-01 08:30:00+01:00", "2026-12-01T08:30:00+01:00"},
      {"2024-02-29T00:00:00Z", "2024-02-29T00:00:00Z"},
      {"2026-02-29T00:00:00Z", nullptr},
      {"2026-13-01T00:00:00Z", nullptr},
      {"2026-12-01T24:00:00Z", nullptr},
      {"2026-12-01T08:30Z", nullptr},
      {"2026-12-01", nullptr},
      {"2026-12-01T08:30:00", nullptr},
      {"2026-12-01T08:30:00+0100", nullptr},
      {"12026-12-01T08:30:00Z", nullptr},
      {"yesterday", nullptr},
  };
  for (const auto& c : cases) {
    const auto out = velmora::normalise_release_date(c.in);
    if (c.out) {
      // The substitute text turns a missing result into a readable mismatch.
      EXPECT_EQ(out.value_or("<none>"), c.out) << c.in;
    } else {
      EXPECT_FALSE(out.has_value()) << c.in << " gave " << *out;
    }
  }
}

}  // namespace
