/*
 * Checks how a latitude and longitude box becomes an inclusive window of grid rows and columns,
 * and how that window is written into a download address. Rows count up from the south pole and
 * columns from the date line, 240 to a degree. Boxes that are not finite, out of range, reversed
 * or too large must be refused with a fixed message.
 */
#include "gebco/gebco_grid.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "framework/core/util/error.hpp"

namespace {

using velmora::GebcoBounds;
using velmora::gebco_window;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr const char* kNonFinite = "Bounding box contains non-finite coordinates.";
constexpr const char* kLatitude = "Invalid latitude range.";
constexpr const char* kLongitude =
    "Invalid longitude range, or the requested area crosses the antimeridian (+-180 deg) -- not yet supported.";

// Each case also breaks a later check where it can, so the order of the checks shows.
TEST(GebcoWindow, RefusesBadBoundsInOrder) {
  // For example, {5, 1, 0, NaN} also has its latitudes reversed, but the non-finite message wins.
  // The box from 179 to 180.01 would be too large as well, yet longitude is reported first. In the
  // last row, 43200 rows by 24 columns make 1036800 cells, over the limit.
  const struct {
    GebcoBounds bounds;
    const char* error;
  } cases[] = {
      {{kNaN, 10, 0, 1}, kNonFinite},
      {{0, kInf, 0, 1}, kNonFinite},
      {{0, 1, -kInf, 1}, kNonFinite},
      {{5, 1, 0, kNaN}, kNonFinite},
      {{10, 10, 0, 1}, kLatitude},
      {{11, 10, 5, 1}, kLatitude},
      {{-90.001, 10, 0, 1}, kLatitude},
      {{0, 90.001, 0, 1}, kLatitude},
      {{0, 1, 5, 5}, kLongitude},
      {{0, 1, 170, -170}, kLongitude},
      {{0, 1, -180.5, 1}, kLongitude},
      {{-90, 90, 179, 180.01}, kLongitude},
      {{-90, 90, velmora::gebco_column_centre(0), velmora::gebco_column_centre(23)},
       "Requested GEBCO area is too large (43200x24 cells, max 1000000). Reduce the context margin."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bounds.lat_min << " " << c.bounds.lat_max << " " << c.bounds.lon_min << " "
                                    << c.bounds.lon_max);
    try {
      gebco_window(c.bounds);
      ADD_FAILURE() << "accepted";
    } catch (const fw::Error& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
}

// Bounds on cell centres, so each index is the cell named.
GebcoBounds centred(std::int64_t r0, std::int64_t r1, std::int64_t c0, std::int64_t c1) {
  // A centre lies half a cell from the nearest edge, so floating-point rounding cannot move it
  // into a neighbouring cell.
  return {velmora::gebco_row_centre(r0), velmora::gebco_row_centre(r1), velmora::gebco_column_centre(c0),
          velmora::gebco_column_centre(c1)};
}

TEST(GebcoWindow, LimitsTheCellCount) {
  // Both ends are included: 100 to 1099 is 1000 rows, and with 1000 columns the limit is met
  // exactly and allowed. One more column is refused.
  auto window = gebco_window(centred(100, 1099, 5000, 5999));
  EXPECT_EQ(window.rows() * window.cols(), 1000000);
  try {
    gebco_window(centred(100, 1099, 5000, 6000));
    ADD_FAILURE() << "1000x1001 accepted";
  } catch (const fw::Error& e) {
    EXPECT_STREQ(e.what(),
                 "Requested GEBCO area is too large (1000x1001 cells, max 1000000). Reduce the context margin.");
  }
  // The whole latitude span fits with 23 columns.
  EXPECT_EQ(gebco_window({-90, 90, velmora::gebco_column_centre(0), velmora::gebco_column_centre(22)}).cols(), 23);
}

// Indices are rounded down: latitude 89.99 lies 43197.6 cells above the pole and gives row 43197.
// In the last case both ends fall into one cell, which leaves a valid window of a single cell.
TEST(GebcoWindow, ComputesIndicesLikeThePage) {
  const struct {
    GebcoBounds bounds;
    velmora::GebcoWindow want;
  } cases[] = {
      // The poles and the date line clamp to the last row and column.
      {{-90, 90, -180, -179.99}, {0, 43199, 0, 2}},
      {{89.99, 90, 179.99, 180}, {43197, 43199, 86397, 86399}},
      // Real division: multiplying by 240 would give row 8192 here.
      {{-55.862500000000004, -55.8, 0, 0.01}, {8193, 8208, 43200, 43202}},
      {{10.0, 10.001, -20.0, -19.999}, {24000, 24000, 38400, 38400}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bounds.lat_min << " " << c.bounds.lon_min);
    auto w = gebco_window(c.bounds);
    EXPECT_EQ(w.r0, c.want.r0);
    EXPECT_EQ(w.r1, c.want.r1);
    EXPECT_EQ(w.c0, c.want.c0);
    EXPECT_EQ(w.c1, c.want.c1);
  }
}

// Four different numbers, so a swapped pair would show. The 1 between start and end is the step.
TEST(GebcoWindow, BuildsTheSubsetAddress) {
  EXPECT_EQ(velmora::gebco_subset_url("https://host/d/GEBCO_2026.nc", {1, 22, 333, 4444}),
            "https://host/d/GEBCO_2026.nc.ascii?elevation[1:1:22][333:1:4444]");
}

}  // namespace
