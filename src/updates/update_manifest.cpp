/*
 * Turns a channel name into a manifest address and a manifest body into a pending update. The
 * version is compared first, and the package details are read only for a newer release. Faults in
 * required fields throw, while unusable notes or dates are just left out. A last function picks
 * the fields the page may see.
 */
#include "updates/update_manifest.hpp"

#include "framework/core/util/error.hpp"
#include "framework/core/util/semver.hpp"
#include "updates/release_date.hpp"
#include "updates/update_settings.hpp"

namespace velmora {

namespace {

constexpr const char* kManifestStep = "Reading the update manifest failed";

// `where` only names the object in the error text, so the same lookup serves the manifest and a
// package entry.
std::string text_field(const fw::Json& object, const char* key, const char* where) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string())
    throw fw::Error(std::string(kManifestStep) + ": " + where + " has no text `" + key + "`");
  return it->get<std::string>();
}

}  // namespace

std::string update_endpoint(const std::string& base_url, const std::string& channel) {
  // The channel becomes a path segment of the address, so only these two exact names get through.
  if (channel != "stable" && channel != "beta") throw fw::Error("Unknown update channel: " + channel);
  std::string base = base_url;
  while (!base.empty() && base.back() == '/') base.pop_back();
  if (base.rfind("https://", 0) != 0 || base.size() <= 8)
    throw fw::Error("Forming the update address failed: the base address is not an https URL: " + base_url);
  return base + "/" + channel + "/latest.json";
}

std::optional<PendingUpdate> read_update_manifest(const std::string& body, const std::string& current_version) {
  fw::Json manifest;
  try {
    manifest = fw::Json::parse(body);
  } catch (const std::exception& e) {
    throw fw::Error(std::string(kManifestStep) + ": " + e.what());
  }
  if (!manifest.is_object()) throw fw::Error(std::string(kManifestStep) + ": it is not a JSON object");
  fw::SemVer offered, running;
  try {
    offered = fw::SemVer::parse(text_field(manifest, "version", "the manifest"));
  } catch (const fw::Error& e) {
    throw fw::Error(std::string(kManifestStep) + ": " + e.what());
  }
  // Outside the try, because a fault in the running version is not the manifest's.
  running = fw::SemVer::parse(current_version);
  // Equal or older ends here, before the package is looked at: with 1.4.0 running, 1.4.0 gives
  // nothing and 1.4.1 goes on.
  if (offered.compare(running) <= 0) return std::nullopt;

  PendingUpdate update;
  update.version = offered.to_string();
  update.current_version = current_version;
  if (auto it = manifest.find("notes"); it != manifest.end() && it->is_string()) update.notes = it->get<std::string>();
  // A date that cannot be read becomes no date and does not reject the release.
  if (auto it = manifest.find("pub_date"); it != manifest.end() && it->is_string())
    update.date = normalise_release_date(it->get<std::string>());

  // Points into `manifest`. When `platforms` exists, only its entry for this build counts, with no
  // fall-back to a top-level `url`.
  const fw::Json* location = &manifest;
  if (auto it = manifest.find("platforms"); it != manifest.end()) {
    if (!it->is_object()) throw fw::Error(std::string(kManifestStep) + ": `platforms` is not an object");
    auto entry = it->find(kUpdatePlatformKey);
    if (entry == it->end() || !entry->is_object())
      throw fw::Error(std::string(kManifestStep) + ": there is no package for the platform " + kUpdatePlatformKey);
    location = &*entry;
  }
  // Only required to be text here; update_get refuses a non-https address when the download
  // starts.
  update.url = text_field(*location, "url", "the package entry");
  update.signature = text_field(*location, "signature", "the package entry");
  return update;
}

// Leaves out the address, signature and key. Absent notes or date appear as null, so the keys are
// always present.
fw::Json update_info_json(const PendingUpdate& update) {
  fw::Json info = fw::Json::object();
  info["version"] = update.version;
  info["currentVersion"] = update.current_version;
  info["notes"] = update.notes ? fw::Json(*update.notes) : fw::Json(nullptr);
  info["date"] = update.date ? fw::Json(*update.date) : fw::Json(nullptr);
  return info;
}

}  // namespace velmora
