/*
 * Forwards the embedded page's asset table, so callers need not include velmora_page.hpp.
 */
#include "lib/page_assets.hpp"

#include "velmora_page.hpp"

namespace velmora {

fw::AssetTable page_asset_table() { return velmora_page_asset_table(); }

}  // namespace velmora
