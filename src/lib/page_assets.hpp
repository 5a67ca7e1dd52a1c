#pragma once
#include "framework/core/asset_table.hpp"

namespace velmora {

/// The built page, embedded in the program when it was built.
fw::AssetTable page_asset_table();

}  // namespace velmora
