#pragma once
#include "framework/core/json.hpp"
#include "gebco/gebco_subset_fetch.hpp"

namespace velmora {

class CommandBodies;

/// The `GebcoSubset` reply, keys in their fixed order; values that are not finite become null.
fw::Json gebco_subset_json(const GebcoSubset& subset);

/// Registers `gebco_fetch_subset` and `gebco_map_tile`; each call reads the settings afresh.
void register_gebco_commands(CommandBodies& bodies);

}  // namespace velmora
