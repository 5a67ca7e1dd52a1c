#include "udp/udp_commands.hpp"

#include "framework/core/app.hpp"
#include "udp/udp_receiver_state.hpp"
#include "udp/udp_socket.hpp"

namespace velmora {

std::vector<Command> udp_commands() {
  return {
      udp_send.with([](const UdpSendArgs& args) -> Reply {
        send_udp_datagram(args.host, args.port, args.message);
        return nullptr;
      }),
      udp_start_listening.with([](const UdpStartListeningArgs& args) -> Reply {
        fw::App* app = &args.app;
        // The receiver thread only queues in its outbox and posts, so it never waits on the loop
        // that may at that moment be joining it.
        UdpEventSink sink = [app](const std::string& event, const fw::Json& payload) { app->emit(event, payload); };
        UdpLoopPost post = [app](std::function<void()> task) { app->loop().post(std::move(task)); };
        start_udp_listener(args.state, sink, post, args.bind_address, args.port);
        return nullptr;
      }),
      udp_stop_listening.with([](const UdpStopListeningArgs& args) -> Reply {
        args.state.stop_listener(args.port);
        return nullptr;
      }),
  };
}

FeatureModule udp_module() { return {"udp", udp_commands(), &manage_new<UdpReceiverState>, nullptr}; }

}  // namespace velmora
