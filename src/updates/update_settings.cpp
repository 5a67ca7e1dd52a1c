/*
 * Fills the updater's settings with defaults; a variable set to empty text leaves the base address
 * unchanged.
 */
#include "updates/update_settings.hpp"

#include <cstdlib>

namespace velmora {

UpdateSettings update_settings_from_environment() {
  UpdateSettings settings;
  if (const char* base = std::getenv(kUpdateBaseUrlVariable); base && *base) settings.base_url = base;
  return settings;
}

}  // namespace velmora
