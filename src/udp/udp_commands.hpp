/*
 * Ties each UDP command's name to the fields it is called with and to the argument struct its
 * handler receives. `udp_commands()` attaches the handlers to these constants, so a declaration
 * and its handler share one struct type. Each declaration lists its fields in the order of the
 * struct's members, and the two must change together.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "command_kit/command_declaration.hpp"
#include "command_kit/feature_module.hpp"
#include "udp/udp_receiver_state.hpp"

namespace velmora {

struct UdpSendArgs {
  std::string host;
  std::uint16_t port;
  std::string message;
};
inline constexpr auto udp_send = declare<UdpSendArgs>("udp_send", CommandMode::Quick, fields::Text{"host"},
                                                      fields::Port{"port"}, fields::Text{"message"});

// The start handler keeps the address of `app` in the listener's sink and post, so the application
// must outlive every listener started through it.
struct UdpStartListeningArgs {
  fw::App& app;
  UdpReceiverState& state;
  std::string bind_address;
  std::uint16_t port;
};
inline constexpr auto udp_start_listening = declare<UdpStartListeningArgs>(
    "udp_start_listening", CommandMode::Quick, fields::App{}, fields::StateOf<UdpReceiverState>{},
    fields::Text{"bindAddress"}, fields::Port{"port"});

struct UdpStopListeningArgs {
  UdpReceiverState& state;
  std::uint16_t port;
};
inline constexpr auto udp_stop_listening = declare<UdpStopListeningArgs>(
    "udp_stop_listening", CommandMode::Quick, fields::StateOf<UdpReceiverState>{}, fields::Port{"port"});

/// `udp_send`, `udp_start_listening` and `udp_stop_listening`. Their events go to every window
/// through the application's broadcast.
std::vector<Command> udp_commands();
/// The feature as the program's start-up takes it.
FeatureModule udp_module();

}  // namespace velmora
