/*
 * Maps degrees to cells of the global grid and back, and writes the request for a window of cells.
 * gebco_window validates before it converts, so the index arithmetic sees only finite, in-range
 * values.
 */
#include "gebco/gebco_grid.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "framework/core/util/error.hpp"

namespace velmora {
namespace {

// A real division by the cell size, as the page computes it; multiplying by 240 rounds
// differently at cell edges.
std::int64_t cell_index(double value, double offset, std::int64_t count) {
  double index = std::floor((value + offset) / kGebcoCellDegrees);
  // The upper edge has no cell of its own: latitude 90 gives 180 / cell size, about 43200, and the
  // clamp brings it back to the last row, 43199.
  return std::clamp(static_cast<std::int64_t>(index), std::int64_t{0}, count - 1);
}

}  // namespace

GebcoWindow gebco_window(const GebcoBounds& b) {
  // Must come first: comparisons with NaN are false, so NaN would pass both range checks below.
  if (!std::isfinite(b.lat_min) || !std::isfinite(b.lat_max) || !std::isfinite(b.lon_min) ||
      !std::isfinite(b.lon_max))
    throw fw::Error("Bounding box contains non-finite coordinates.");
  if (b.lat_min >= b.lat_max || b.lat_min < -90 || b.lat_max > 90) throw fw::Error("Invalid latitude range.");
  if (b.lon_min >= b.lon_max || b.lon_min < -180 || b.lon_max > 180)
    throw fw::Error(
        "Invalid longitude range, or the requested area crosses the antimeridian (+-180 deg) -- not yet supported.");
  GebcoWindow window{cell_index(b.lat_min, 90, kGebcoRows), cell_index(b.lat_max, 90, kGebcoRows),
                     cell_index(b.lon_min, 180, kGebcoColumns), cell_index(b.lon_max, 180, kGebcoColumns)};
  if (window.rows() * window.cols() > kGebcoMaxCells)
    throw fw::Error(fmt::format("Requested GEBCO area is too large ({}x{} cells, max {}). Reduce the context margin.",
                                window.rows(), window.cols(), kGebcoMaxCells));
  return window;
}

double gebco_row_centre(std::int64_t row) { return (static_cast<double>(row) + 0.5) * kGebcoCellDegrees - 90; }

double gebco_column_centre(std::int64_t column) {
  return (static_cast<double>(column) + 0.5) * kGebcoCellDegrees - 180;
}

std::string gebco_subset_url(const std::string& dataset_url, const GebcoWindow& w) {
  // Both ends are inclusive with a step of 1: rows 0 to 1 and columns 2 to 4 give [0:1:1][2:1:4],
  // six values.
  return fmt::format("{}.ascii?elevation[{}:1:{}][{}:1:{}]", dataset_url, w.r0, w.r1, w.c0, w.c1);
}

}  // namespace velmora
