#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/guarded.hpp"

namespace velmora {

/// The update the last successful check found.
struct PendingUpdate {
  std::string version;
  std::string current_version;
  std::string notes;
  std::string date;
  std::string url;
  std::string signature;
};

/// Native update state: the pending update and the downloaded package, each behind its own lock.
struct UpdateState {
  fw::Guarded<std::optional<PendingUpdate>> pending;
  fw::Guarded<std::optional<std::vector<std::uint8_t>>> downloaded;
};

}  // namespace velmora
