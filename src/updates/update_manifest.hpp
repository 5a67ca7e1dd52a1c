#pragma once
#include <optional>
#include <string>

#include "framework/core/util/json.hpp"
#include "updates/update_state.hpp"

namespace velmora {

/// The manifest address of `channel`: exactly "stable" or "beta", else Error("Unknown update
/// channel: <channel>").
std::string update_endpoint(const std::string& base_url, const std::string& channel);

/// Reads a manifest body. The release found when its version is greater than `current_version`
/// (semantic-version order), else nothing. Throws Error when the manifest does not read or has no
/// package for this platform.
std::optional<PendingUpdate> read_update_manifest(const std::string& body, const std::string& current_version);

/// The `UpdateInfo` reply, keys in their fixed order.
fw::Json update_info_json(const PendingUpdate& update);

}  // namespace velmora
