/*
 * Carries out the three update steps: check, download, install. They hand work on through the
 * shared state: a check fills the pending slot, a download reads it and fills the bytes slot, and
 * an install uses both. Run out of order, a step throws instead of doing the missing one itself.
 * The command table at the end only adapts each command's arguments to these functions.
 */
#include "updates/update_commands.hpp"

#include <cstdint>
#include <utility>
#include <vector>

#include "framework/core/app.hpp"
#include "framework/core/bridge/channel.hpp"
#include "framework/core/util/error.hpp"
#include "framework/core/net/https_client.hpp"
#include "updates/minisign.hpp"
#include "updates/package_install.hpp"
#include "updates/update_manifest.hpp"
#include "updates/update_transfer.hpp"

namespace velmora {

namespace {

// A missing `updater` section, or a `pubkey` that is not text, leaves the key empty without an
// error here; the check merely copies the key into the pending update.
UpdateContext context_of(fw::App& app) {
  UpdateContext context;
  context.settings = update_settings_from_environment();
  context.settings.stop = app.tasks().stop_token();
  const auto& config = app.context().app_config;
  context.current_version = config.version;
  if (auto updater = config.plugins.find("updater"); updater != config.plugins.end() && updater->is_object())
    if (auto key = updater->find("pubkey"); key != updater->end() && key->is_string())
      context.public_key = key->get<std::string>();
  return context;
}

}  // namespace

// Both slots change only after the answer has been read, so a failed request or a bad manifest
// leaves an earlier update and its bytes in place.
fw::Json check_for_update(UpdateState& state, const UpdateContext& context, const std::string& channel) {
  const std::string url = update_endpoint(context.settings.base_url, channel);
  const std::string step = "Checking for updates failed";
  std::string body;
  const long status = update_get(url, "application/json", context.settings, step, nullptr, [&](std::string_view chunk) {
    body.append(chunk);
  });
  std::optional<PendingUpdate> found;
  // 204 is the server's answer for no update, so `found` stays empty and the reply is null. Other
  // 2xx answers must hold a manifest.
  if (status != 204) {
    if (status / 100 != 2) throw fw::Error(step + ": the server answered " + fw::http_status_text(status));
    found = read_update_manifest(body, context.current_version);
    if (found) found->public_key = context.public_key;
  }
  // The bytes belong to the pending update, which this check replaces.
  state.downloaded.with([](auto& slot) { slot.reset(); });
  // Built before the next line moves `found` away.
  fw::Json reply = found ? update_info_json(*found) : fw::Json(nullptr);
  state.pending.with([&](auto& slot) { slot = std::move(found); });
  return reply;
}

void download_update(UpdateState& state, const UpdateSettings& settings,
                     const std::function<void(const fw::Json&)>& send) {
  // Copies the update out, so the slot's lock is not held during the transfer.
  const auto update = state.pending.with([](auto& slot) { return slot; });
  if (!update) throw fw::Error("No update to download -- check for updates first.");
  // A key that does not read fails before anything is fetched.
  const MinisignPublicKey key = parse_minisign_public_key(update->public_key);

  std::vector<std::uint8_t> package;
  std::uint64_t downloaded = 0;
  fw::Json total = nullptr;
  // Wraps every send, including the final one, so an exception from it never reaches update_get.
  const auto deliver = [&](const fw::Json& message) {
    try {
      send(message);
    } catch (...) {
      // A page that went away does not stop the download.
    }
  };
  const long status = update_get(
      update->url, "application/octet-stream", settings, "Downloading the update failed",
      [&](long, std::optional<std::uint64_t> length) {
        // Without a length from the server, `total` stays null in each progress event.
        if (length) {
          total = *length;
          package.reserve(*length);
        }
      },
      [&](std::string_view chunk) {
        // Events carry the running sum, not the chunk size: chunks of 1000 and 500 bytes report
        // 1000, then 1500.
        downloaded += chunk.size();
        deliver({{"event", "progress"}, {"data", {{"downloaded", downloaded}, {"total", total}}}});
        package.insert(package.end(), chunk.begin(), chunk.end());
      });
  // update_get returns error statuses instead of throwing, so they have to be turned into a
  // failure here.
  if (status / 100 != 2) throw fw::Error("Download request failed with status: " + fw::http_status_text(status));
  // Marks the end of the transfer only; the signature check that follows can still make the
  // command fail.
  deliver({{"event", "finished"}});

  // Must come before the slot is filled: a throw here leaves the slot as it was, and
  // install_update does not check the signature again.
  verify_minisign(package, update->signature, key);
  state.downloaded.with([&](auto& slot) { slot = std::move(package); });
}

std::filesystem::path install_update(UpdateState& state, const std::function<std::filesystem::path()>& locate_link) {
  const auto update = state.pending.with([](auto& slot) { return slot; });
  if (!update) throw fw::Error("No update pending.");
  // Taken out before installing: a failed install leaves no bytes, so the page downloads again.
  auto bytes = state.downloaded.with([](auto& slot) { return std::exchange(slot, std::nullopt); });
  if (!bytes) throw fw::Error("The update isn't downloaded yet.");
  // The link is looked up after the bytes have left their slot, so a failed lookup also means
  // downloading again.
  return install_update_package(*bytes, locate_link(), update->version);
}

std::vector<Command> update_commands() {
  return {
      updates_check.with([](const UpdatesCheckArgs& args) -> Reply {
        return check_for_update(args.state, context_of(args.app), args.channel);
      }),
      updates_download.with([](const UpdatesDownloadArgs& args) -> Reply {
        // Settings are read afresh, and the command's own stop token cancels this transfer; the
        // key comes from the pending update.
        UpdateSettings settings = update_settings_from_environment();
        settings.stop = args.stop;
        download_update(args.state, settings,
                        [&](const fw::Json& message) { args.on_event->send(message); });
        return nullptr;
      }),
      updates_install_and_restart.with([](const UpdatesInstallAndRestartArgs& args) -> Reply {
        // A throw here skips the restart, so the old program keeps running after a failed install.
        install_update(args.state, running_installation_link);
        args.app.restart();
        return Reply::none();
      }),
  };
}

FeatureModule update_module() { return {"update", update_commands(), &manage_new<UpdateState>, nullptr}; }

}  // namespace velmora
