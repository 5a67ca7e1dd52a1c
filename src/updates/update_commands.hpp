#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "command_kit/command_declaration.hpp"
#include "command_kit/feature_module.hpp"
#include "framework/core/util/json.hpp"
#include "updates/update_settings.hpp"
#include "updates/update_state.hpp"

namespace velmora {

struct UpdatesCheckArgs {
  fw::App& app;
  UpdateState& state;
  std::string channel;  // the release channel's name, a plain text
};
inline constexpr auto updates_check = declare<UpdatesCheckArgs>(
    "updates_check", CommandMode::Outside, fields::App{}, fields::StateOf<UpdateState>{}, fields::Text{"channel"});

struct UpdatesDownloadArgs {
  UpdateState& state;
  std::shared_ptr<fw::Channel> on_event;
  std::stop_token stop;
};
inline constexpr auto updates_download = declare<UpdatesDownloadArgs>(
    "updates_download", CommandMode::Outside, fields::StateOf<UpdateState>{}, fields::Channel{"onEvent"},
    fields::Stop{});

struct UpdatesInstallAndRestartArgs {
  fw::App& app;
  UpdateState& state;
};
inline constexpr auto updates_install_and_restart = declare<UpdatesInstallAndRestartArgs>(
    "updates_install_and_restart", CommandMode::Task, fields::App{}, fields::StateOf<UpdateState>{});

/// What the update steps need from the running program.
struct UpdateContext {
  UpdateSettings settings;
  std::string public_key;  // base64 of the minisign public-key file; never shown or logged
  std::string current_version;
};

/// `updates_check`: the `UpdateInfo` of a newer release, or null. Empties the downloaded slot
/// whenever the check succeeds, and the pending slot too when there is no update.
fw::Json check_for_update(UpdateState& state, const UpdateContext& context, const std::string& channel);

/// `updates_download`: fetches the pending update's package, sending each `DownloadEvent`
/// through `send`, and keeps it only when its signature verifies against the key the check
/// recorded.
void download_update(UpdateState& state, const UpdateSettings& settings,
                     const std::function<void(const fw::Json&)>& send);

/// `updates_install_and_restart` up to the restart: takes the downloaded bytes out of their slot
/// and installs them through the link `locate_link` names (asked only once the bytes are out).
/// Returns the new program's path.
std::filesystem::path install_update(UpdateState& state, const std::function<std::filesystem::path()>& locate_link);

/// `updates_check`, `updates_download` and `updates_install_and_restart`.
std::vector<Command> update_commands();
/// The feature as the program's start-up takes it.
FeatureModule update_module();

}  // namespace velmora
