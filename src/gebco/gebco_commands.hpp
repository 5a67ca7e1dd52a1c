#pragma once
#include <vector>

#include "commands/command_declaration.hpp"
#include "framework/core/json.hpp"
#include "gebco/gebco_subset_fetch.hpp"

namespace velmora {

struct GebcoFetchSubsetArgs {
  double lat_min;
  double lat_max;
  double lon_min;
  double lon_max;
};
inline constexpr auto gebco_fetch_subset = declare<GebcoFetchSubsetArgs>(
    "gebco_fetch_subset", CommandMode::Task, fields::Coordinate{"latMin"}, fields::Coordinate{"latMax"},
    fields::Coordinate{"lonMin"}, fields::Coordinate{"lonMax"});

/// The `GebcoSubset` reply, keys in their fixed order; values that are not finite become null.
fw::Json gebco_subset_json(const GebcoSubset& subset);

/// `gebco_fetch_subset`; each call reads the settings afresh.
std::vector<Command> gebco_commands();

}  // namespace velmora
