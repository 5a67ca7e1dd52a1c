/*
 * Fills the fetch settings with their defaults, letting a non-empty environment variable replace
 * the dataset address.
 */
#include "gebco/gebco_settings.hpp"

#include <cstdlib>

namespace velmora {

GebcoSettings gebco_settings_from_environment() {
  GebcoSettings settings;
  if (const char* url = std::getenv(kGebcoDatasetUrlVariable); url && *url) settings.dataset_url = url;
  return settings;
}

}  // namespace velmora
