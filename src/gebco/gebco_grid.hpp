#pragma once
#include <cstdint>
#include <string>

namespace velmora {

/// The GEBCO global grid: 15 arc-second cells, rows from the south edge, columns from 180° W.
inline constexpr double kGebcoCellDegrees = 0.004166666666666667;
inline constexpr std::int64_t kGebcoRows = 43200;
inline constexpr std::int64_t kGebcoColumns = 86400;
inline constexpr std::int64_t kGebcoMaxCells = 1000000;

/// A requested rectangle in degrees WGS84.
struct GebcoBounds {
  double lat_min;
  double lat_max;
  double lon_min;
  double lon_max;
};

/// An inclusive window of global cell indices.
struct GebcoWindow {
  std::int64_t r0, r1, c0, c1;
  std::int64_t rows() const { return r1 - r0 + 1; }
  std::int64_t cols() const { return c1 - c0 + 1; }
};

/// Checks `bounds` and converts it to the window of cells it touches. Throws fw::Error with the
/// command's own text for a non-finite value, a bad latitude or longitude range, or a window of
/// more than kGebcoMaxCells cells.
GebcoWindow gebco_window(const GebcoBounds& bounds);

/// Latitude of the centre of row `row`, longitude of the centre of column `column`.
double gebco_row_centre(std::int64_t row);
double gebco_column_centre(std::int64_t column);

/// The OPeNDAP ASCII request for `window` on the dataset at `dataset_url`.
std::string gebco_subset_url(const std::string& dataset_url, const GebcoWindow& window);

}  // namespace velmora
