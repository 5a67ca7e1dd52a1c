#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/util/guarded.hpp"

namespace velmora {

/// The update the last successful check found, with what downloading it needs.
struct PendingUpdate {
  std::string version;          // semantic-version form
  std::string current_version;  // the running version
  std::optional<std::string> notes;
  std::optional<std::string> date;  // RFC 3339, as the page is given it
  std::string url;                  // the package's https address
  std::string signature;            // base64 of the minisign signature file
  std::string public_key;           // the configured key at check time; never shown or logged
};

/// Native update state: the pending update and the downloaded package, each behind its own lock.
/// The bytes always belong to the pending update.
struct UpdateState {
  fw::Guarded<std::optional<PendingUpdate>> pending;
  fw::Guarded<std::optional<std::vector<std::uint8_t>>> downloaded;
};

}  // namespace velmora
