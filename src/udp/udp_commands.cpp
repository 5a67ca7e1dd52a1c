#include "udp/udp_commands.hpp"

#include "framework/core/app.hpp"
#include "udp/udp_listeners.hpp"
#include "udp/udp_socket.hpp"

namespace velmora {

void register_udp_commands(CommandBodies& bodies) {
  bodies.add([](const UdpStartListeningArgs& args) -> Reply {
    fw::App* app = &args.app;
    // App::emit only queues for each window, so a receiver thread never waits on the loop that
    // may at that moment be joining it.
    UdpEventSink sink = [app](const std::string& event, const fw::Json& payload) { app->emit(event, payload); };
    start_udp_listener(args.state, sink, args.bind_address, args.port);
    return nullptr;
  });
  bodies.add([](const UdpStopListeningArgs& args) -> Reply {
    args.state.stop_listener(args.port);
    return nullptr;
  });
  bodies.add([](const UdpSendArgs& args) -> Reply {
    send_udp_datagram(args.host, args.port, args.message);
    return nullptr;
  });
}

}  // namespace velmora
