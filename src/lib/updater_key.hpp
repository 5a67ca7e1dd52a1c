#pragma once
#include <string>

namespace velmora {

/// The base64 text of the minisign public-key file that update packages are verified against.
/// A build setting (VELMORA_UPDATER_PUBKEY), never read from the environment at run time.
std::string updater_public_key();

}  // namespace velmora
