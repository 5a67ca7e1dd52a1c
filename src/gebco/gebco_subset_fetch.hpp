#pragma once
#include <cstdint>
#include <vector>

#include "gebco/gebco_grid.hpp"
#include "gebco/gebco_settings.hpp"

namespace velmora {

/// A fetched window of the grid: cell-centre bounds, its size, and rows × cols elevations in
/// metres, south row first, each row west to east (NaN where the service had no number).
struct GebcoSubset {
  double lat_min, lat_max, lon_min, lon_max;
  std::uint64_t grid_width, grid_height;
  std::vector<double> elevations;
};

/// Checks `bounds`, fetches its window from the service over HTTPS (a fresh client per call, no
/// retry) and parses the reply. Throws fw::Error with the command's text for every failure.
GebcoSubset fetch_gebco_subset(const GebcoBounds& bounds, const GebcoSettings& settings);

}  // namespace velmora
