#pragma once
#include <chrono>
#include <stop_token>
#include <cstddef>
#include <string>

namespace velmora {

/// The built-in dataset address of the GEBCO OPeNDAP service; the page shows the same address as
/// its source.
inline constexpr const char* kGebcoDefaultDatasetUrl =
    "https://dap.ceda.ac.uk/thredds/dodsC/bodc/gebco/global/gebco_2026/ice_surface_elevation/netcdf/GEBCO_2026.nc";
/// Overrides the dataset address (a local stand-in, a mirror).
inline constexpr const char* kGebcoDatasetUrlVariable = "VELMORA3_GEBCO_DATASET_URL";

/// How one subset call reaches the service.
struct GebcoSettings {
  std::string dataset_url = kGebcoDefaultDatasetUrl;
  std::chrono::milliseconds timeout = std::chrono::seconds(45);  // the whole request
  /// A reply this long is cut off: 1,000,000 values need about 8 MB, so only a broken service
  /// comes near it.
  std::size_t max_reply_bytes = 64u << 20;
  std::stop_token stop = {};  // cancels the transfer (at exit)
};

/// The settings of the program: the built-in values, with the dataset address taken from
/// kGebcoDatasetUrlVariable when it is set and not empty.
GebcoSettings gebco_settings_from_environment();

}  // namespace velmora
