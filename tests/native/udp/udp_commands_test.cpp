// The three commands through the dispatcher of a real App with two windows, with real sockets on
// 127.0.0.1; what each page received is checked in sequence order.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <fstream>
#include <set>
#include <sstream>

#include "framework/core/util/unique_fd.hpp"
#include "udp/udp_payloads.hpp"
#include "udp_test_host.hpp"

namespace {

using fw::Json;

Json start_args(const std::string& bind_address, std::uint16_t port) {
  return {{"bindAddress", bind_address}, {"port", port}};
}
Json stop_args(std::uint16_t port) { return {{"port", port}}; }

// One line per item: a reply's value or error, or an event with its payload as sent, except that
// the receive time (checked on its own) reads T.
std::vector<std::string> describe(const std::vector<test::Delivered>& delivered) {
  std::vector<std::string> lines;
  for (const auto& d : delivered) {
    const Json& item = d.item;
    if (item.contains("id")) {
      // The value is dumped as JSON, so a command that returns nothing reads "reply null" and an
      // error keeps its quotation marks.
      lines.push_back(item["ok"] == true ? "reply " + item["value"].dump() : "failed " + item["error"].dump());
      continue;
    }
    // A copy, so that putting T in place of the time leaves the recorded item as it was received.
    Json payload = item["payload"];
    if (payload.contains("receivedAtMs")) payload["receivedAtMs"] = "T";
    lines.push_back(item["event"].get<std::string>() + " " + payload.dump());
  }
  return lines;
}

std::vector<std::string> events_only(std::vector<std::string> lines) {
  std::erase_if(lines, [](const std::string& line) { return line.starts_with("reply") || line.starts_with("failed"); });
  return lines;
}

// Builds the line describe() gives for this event. The texts are compared whole, so the order of
// the keys counts as well as their values.
std::string listening(const std::string& bind_address, std::uint16_t port) {
  return R"(udp://status {"status":"listening","bindAddress":")" + bind_address + R"(","port":)" +
         std::to_string(port) + "}";
}
std::string stopped(std::uint16_t port) {
  return R"(udp://status {"status":"stopped","port":)" + std::to_string(port) + "}";
}
// The text goes through dump() to get the same escapes as the payload, for example \r\n for a line
// end.
std::string message(const std::string& text, std::uint16_t port) {
  return R"(udp://message {"text":)" + Json(text).dump() + R"(,"receivedAtMs":"T","port":)" + std::to_string(port) +
         "}";
}

// A reply has no "event" key; value() then gives an empty string, which does not count as a
// message.
std::size_t message_count(const std::vector<test::Delivered>& delivered) {
  return std::count_if(delivered.begin(), delivered.end(),
                       [](const test::Delivered& d) { return d.item.value("event", "") == velmora::kUdpMessageEvent; });
}

// Returns once at least `count` messages are there; a test that must rule out extra ones compares
// the full list afterwards.
bool wait_for_messages(test::UdpTestHost& host, const std::string& label, std::size_t count) {
  return host.wait_for(label, [&](const auto& delivered) { return message_count(delivered) >= count; });
}

// Each window flushes on its own, so the main page's reply says nothing about when the video page
// got its copy of the same events.
bool wait_for_items(test::UdpTestHost& host, const std::string& label, std::size_t count) {
  return host.wait_for(label, [&](const auto& delivered) { return delivered.size() >= count; });
}

// The ports of this user's UDP sockets bound to `address` (hex as /proc/net/udp writes it).
std::set<std::uint16_t> udp_ports_bound_to(const std::string& hex_address) {
  std::ifstream table("/proc/net/udp");
  std::string line;
  // The first line of the table holds the column headings.
  std::getline(table, line);
  std::set<std::uint16_t> ports;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local;
    // The second field is address and port in hex: 4D00007F:1F90 is port 8080 on 127.0.0.77.
    fields >> slot >> local;
    if (local.starts_with(hex_address + ":"))
      ports.insert(static_cast<std::uint16_t>(std::stoul(local.substr(hex_address.size() + 1), nullptr, 16)));
  }
  return ports;
}

TEST(UdpCommands, ListeningMessagesAndStoppedReachBothWindowsInOrderBeforeTheStopReply) {
  test::UdpTestHost host;
  const std::uint16_t port = test::free_udp_port();
  // Together with `after`, this brackets the time in which both datagrams must have been received.
  const double before = velmora::received_at_ms_now();
  EXPECT_EQ(host.call("udp_start_listening", start_args("127.0.0.1", port))["ok"], true);
  test::send_raw_datagram(port, "$GPHDT,123.4,T*00\r\n");
  test::send_raw_datagram(port, " second ");
  // Both messages must be in before the stop is sent, or the listener could end with a datagram
  // still unread.
  ASSERT_TRUE(wait_for_messages(host, "video", 2));
  const double after = velmora::received_at_ms_now();
  EXPECT_EQ(host.call("udp_stop_listening", stop_args(port))["ok"], true);

  // The leading and trailing spaces and the \r\n are part of the expected text: nothing is
  // trimmed.
  const std::vector<std::string> events = {listening("127.0.0.1", port), message("$GPHDT,123.4,T*00\r\n", port),
                                           message(" second ", port), stopped(port)};
  // The main page made the calls, so its list has the two replies as well, each after the events
  // its command caused. The video page gets the same four events and no reply.
  EXPECT_EQ(describe(host.received("main")),
            (std::vector<std::string>{events[0], "reply null", events[1], events[2], events[3], "reply null"}));
  ASSERT_TRUE(wait_for_items(host, "video", events.size()));
  EXPECT_EQ(describe(host.received("video")), events);

  // Starting from `before` lets one comparison check both the lower bound of the first message and
  // that the times never run backwards.
  double previous = before;
  for (const auto& payload : host.payloads("main", velmora::kUdpMessageEvent)) {
    ASSERT_TRUE(payload["receivedAtMs"].is_number_float()) << payload.dump();
    const double at = payload["receivedAtMs"];
    EXPECT_GE(at, previous);
    EXPECT_LE(at, after);
    previous = at;
  }
  EXPECT_EQ(host.state().size(), 0u);
}

TEST(UdpCommands, TwoPortsListenSideBySideAndEachMessageCarriesItsOwnPort) {
  test::UdpTestHost host;
  const std::uint16_t a = test::free_udp_port();
  // The loop below asks until the ports differ, since a second start on the same port would
  // replace the first listener instead of adding one.
  std::uint16_t b = test::free_udp_port();
  while (b == a) b = test::free_udp_port();
  host.call("udp_start_listening", start_args("127.0.0.1", a));
  host.call("udp_start_listening", start_args("0.0.0.0", b));
  // Sends to the two ports in turn, with each text naming its target. A message credited to the
  // wrong listener would then differ from its own "port" value in the check below.
  for (int i = 0; i < 3; ++i) {
    test::send_raw_datagram(a, "for " + std::to_string(a));
    test::send_raw_datagram(b, "for " + std::to_string(b));
  }
  ASSERT_TRUE(wait_for_messages(host, "main", 6));
  for (const auto& payload : host.payloads("main", velmora::kUdpMessageEvent))
    EXPECT_EQ(payload["text"], "for " + payload["port"].dump());

  // Stopping one port must leave the other alone: the datagram sent to b afterwards is the seventh
  // message, after the six above, and is also the last event of all.
  host.call("udp_stop_listening", stop_args(a));
  test::send_raw_datagram(b, "after a stopped");
  ASSERT_TRUE(wait_for_messages(host, "main", 7));
  EXPECT_EQ(host.payloads("main", velmora::kUdpMessageEvent).back()["port"], b);
  EXPECT_EQ(events_only(describe(host.received("main"))).back(), message("after a stopped", b));
  // The listener on b is still registered.
  EXPECT_EQ(host.state().size(), 1u);
}

TEST(UdpCommands, RestartingAPortStopsTheOldListenerBeforeTheNewOneListens) {
  test::UdpTestHost host;
  const std::uint16_t port = test::free_udp_port();
  host.call("udp_start_listening", start_args("0.0.0.0", port));
  host.call("udp_start_listening", start_args("127.0.0.1", port));
  test::send_raw_datagram(port, "once");
  ASSERT_TRUE(wait_for_messages(host, "main", 1));
  host.call("udp_stop_listening", stop_args(port));

  EXPECT_EQ(describe(host.received("main")),
            (std::vector<std::string>{listening("0.0.0.0", port), "reply null", stopped(port),
                                      listening("127.0.0.1", port), "reply null", message("once", port),
                                      stopped(port), "reply null"}));
}

TEST(UdpCommands, StoppingAPortNobodyListensToRepliesNullAndEmitsNothing) {
  test::UdpTestHost host;
  const std::uint16_t port = test::free_udp_port();
  // No listener was ever started on this port, and the call still succeeds.
  EXPECT_EQ(host.call("udp_stop_listening", stop_args(port))["value"], nullptr);
  // A listener stopped once is gone: stopping it again is the same as never having started it.
  host.call("udp_start_listening", start_args("127.0.0.1", port));
  // The first of these stops emits "stopped"; the second finds no listener and adds a bare "reply
  // null".
  host.call("udp_stop_listening", stop_args(port));
  host.call("udp_stop_listening", stop_args(port));

  // Events come before the reply they precede, so nothing can still be on its way.
  EXPECT_EQ(describe(host.received("main")),
            (std::vector<std::string>{"reply null", listening("127.0.0.1", port), "reply null", stopped(port),
                                      "reply null", "reply null"}));
  // The video page gets no replies, so its two events are the whole list.
  ASSERT_TRUE(wait_for_items(host, "video", 2));
  EXPECT_EQ(describe(host.received("video")), (std::vector<std::string>{listening("127.0.0.1", port), stopped(port)}));
}

TEST(UdpCommands, PortZeroBindsAnEphemeralPortButEveryEventCarriesZero) {
  test::UdpTestHost host;
  const std::string hex_127_0_0_77 = "4D00007F";
  // The kernel's choice of port is not in any event, so it is found by comparing the table before
  // and after the start. An unusual loopback address keeps other sockets out of the comparison.
  const auto bound_before = udp_ports_bound_to(hex_127_0_0_77);
  host.call("udp_start_listening", start_args("127.0.0.77", 0));
  std::set<std::uint16_t> fresh;
  for (auto port : udp_ports_bound_to(hex_127_0_0_77))
    if (!bound_before.contains(port)) fresh.insert(port);
  // Exactly one new port is needed, or it would be unclear where to send the datagram.
  ASSERT_EQ(fresh.size(), 1u);

  fw::UniqueFd sender(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  sockaddr_in to{};
  to.sin_family = AF_INET;
  // The datagram goes to the port the kernel chose, while the stop below names 0: the listener is
  // known by the port that was asked for.
  to.sin_port = htons(*fresh.begin());
  ASSERT_EQ(::inet_pton(AF_INET, "127.0.0.77", &to.sin_addr), 1);
  ASSERT_EQ(::sendto(sender.get(), "zero", 4, 0, reinterpret_cast<sockaddr*>(&to), sizeof to), 4);
  ASSERT_TRUE(wait_for_messages(host, "main", 1));
  host.call("udp_stop_listening", stop_args(0));

  EXPECT_EQ(events_only(describe(host.received("main"))),
            (std::vector<std::string>{listening("127.0.0.77", 0), message("zero", 0), stopped(0)}));
}

TEST(UdpCommands, PortsBelow1024AreRefusedAndLeaveTheCurrentListener) {
  test::UdpTestHost host;
  const std::uint16_t port = test::free_udp_port();
  host.call("udp_start_listening", start_args("127.0.0.1", port));
  // 1023 is the highest port refused. The error must come back for each of them, whatever address
  // text or listener is already in place.
  for (const std::uint16_t low : {1, 53, 123, 1023}) {
    SCOPED_TRACE(low);
    EXPECT_EQ(host.call("udp_start_listening", start_args("127.0.0.1", low))["error"],
              "Ports below 1024 are reserved for the system; choose 1024 or above.");
  }
  // The listener started first is still the one registered; a refused start does not stop or
  // replace it.
  EXPECT_EQ(host.state().size(), 1u);
}

TEST(UdpCommands, ABindFailureNamesTheAddressTextAndLeavesNoListener) {
  const std::uint16_t port = test::free_udp_port();
  // Another socket holds the port on 127.0.0.1.
  fw::UniqueFd holder(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  sockaddr_in held{};
  held.sin_family = AF_INET;
  held.sin_port = htons(port);
  held.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(holder.get(), reinterpret_cast<sockaddr*>(&held), sizeof held), 0);

  const struct {
    const char* bind_address;
    std::string error;
  } cases[] = {
      {"127.0.0.1", "Failed to bind 127.0.0.1:" + std::to_string(port) + ": Address already in use (os error 98)"},
      {"0.0.0.0", "Failed to bind 0.0.0.0:" + std::to_string(port) + ": Address already in use (os error 98)"},
      {"192.0.2.1", "Failed to bind 192.0.2.1:" + std::to_string(port) + ": Cannot assign requested address (os error 99)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bind_address);
    // A new host for each case, so that the counts below start from nothing.
    test::UdpTestHost host;
    EXPECT_EQ(host.call("udp_start_listening", start_args(c.bind_address, port))["error"], c.error);
    // A failed start is told to the caller alone: no event goes to the windows.
    EXPECT_EQ(describe(host.received("video")), std::vector<std::string>{});
    EXPECT_EQ(describe(host.received("main")).size(), 1u) << "the failure only";
    EXPECT_EQ(host.state().size(), 0u);
  }
}

TEST(UdpCommands, AStartThatFailsToBindHasStillStoppedThePortsOldListener) {
  test::UdpTestHost host;
  const std::uint16_t port = test::free_udp_port();
  host.call("udp_start_listening", start_args("127.0.0.1", port));
  // The same port with an address that cannot be bound: the old listener is stopped first, then
  // the bind fails.
  host.call("udp_start_listening", start_args("192.0.2.1", port));
  // The "stopped" event comes before the failure, and the old listener is not brought back, so the
  // state ends empty.
  EXPECT_EQ(describe(host.received("main")),
            (std::vector<std::string>{listening("127.0.0.1", port), "reply null", stopped(port),
                                      "failed \"Failed to bind 192.0.2.1:" + std::to_string(port) +
                                          ": Cannot assign requested address (os error 99)\""}));
  EXPECT_EQ(host.state().size(), 0u);
}

TEST(UdpCommands, SendDeliversOneDatagramOrFailsWithTheAddressText) {
  test::UdpTestHost host;
  const std::uint16_t port = test::free_udp_port();
  // The middle of each error text; with port 5000 the third case reads "Failed to send to
  // nosuch.invalid:5000: Name or service not known".
  const std::string at = ":" + std::to_string(port) + ": ";
  host.call("udp_start_listening", start_args("127.0.0.1", port));
  // The first two cases cover non-ASCII text and a host name that must be resolved. Names under
  // .invalid are reserved and never resolve, and 70000 bytes is more than the 65507 a UDP datagram
  // over IPv4 can carry.
  const struct {
    const char* host;
    std::string message;
    const char* error;  // null: delivered
  } cases[] = {
      {"127.0.0.1", "$GPRMC,ü,A*00\r\n", nullptr},
      {"localhost", "by name", nullptr},
      {"nosuch.invalid", "x", "Name or service not known"},
      {"127.0.0.1", std::string(70000, 'm'), "Message too long (os error 90)"},
  };
  std::vector<std::string> delivered;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    Json reply = host.call("udp_send", {{"host", c.host}, {"port", port}, {"message", c.message}});
    if (c.error) {
      EXPECT_EQ(reply["error"], std::string("Failed to send to ") + c.host + at + c.error);
    } else {
      EXPECT_EQ(reply["value"], nullptr);
      delivered.push_back(c.message);
    }
  }
  // Two of the cases are delivered, and the listener started above receives them on the same port.
  ASSERT_TRUE(wait_for_messages(host, "main", delivered.size()));
  std::vector<std::string> texts;
  for (const auto& payload : host.payloads("main", velmora::kUdpMessageEvent)) texts.push_back(payload["text"]);
  // Comparing whole lists checks the order too, and that the failed sends put nothing on the wire.
  EXPECT_EQ(texts, delivered);
}

TEST(UdpCommands, EmptyOversizedAndInvalidDatagramsArriveAsTextAndTheListenerGoesOn) {
  // U+FFFD, the replacement character, in UTF-8.
  const std::string replacement = "\xEF\xBF\xBD";
  // In the invalid case, FF can begin no character and C3 needs a continuation byte that "(" is
  // not, so each becomes one replacement and "(" stays. In the cut case, 4095 letters and the two
  // bytes of é make 4097; the buffer of 4096 keeps C3 alone, which becomes a replacement.
  const struct {
    const char* name;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"empty", "", ""},
      {"invalid UTF-8", "depth \xFF\xC3(", "depth " + replacement + replacement + "("},
      {"exactly the buffer", std::string(4096, 'b'), std::string(4096, 'b')},
      // The system cuts what the buffer cannot hold; the decision is to deliver it, not to end.
      {"6000 bytes", std::string(4096, 'c') + std::string(1904, 'd'), std::string(4096, 'c')},
      {"cut inside a character", std::string(4095, 'e') + "\xC3\xA9", std::string(4095, 'e') + replacement},
      {"after them all", "still listening", "still listening"},
  };
  test::UdpTestHost host;
  const std::uint16_t port = test::free_udp_port();
  host.call("udp_start_listening", start_args("127.0.0.1", port));
  // All go to one listener without a restart, so the last text arriving proves that none of the
  // earlier ones ended it.
  for (const auto& c : cases) test::send_raw_datagram(port, c.bytes);
  ASSERT_TRUE(wait_for_messages(host, "main", std::size(cases)));
  const auto payloads = host.payloads("main", velmora::kUdpMessageEvent);
  // An exact count: the bytes cut from a long datagram must not turn up as a message of their own.
  ASSERT_EQ(payloads.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(payloads[i]["text"], cases[i].text);
  }
  // The one status event is the "listening" from the start.
  EXPECT_EQ(host.payloads("main", velmora::kUdpStatusEvent).size(), 1u) << "no error, no stop";
}

TEST(UdpCommands, AStopReturnsWithinOneSecond) {
  test::UdpTestHost host;
  const std::uint16_t port = test::free_udp_port();
  host.call("udp_start_listening", start_args("127.0.0.1", port));
  // Times the full round trip through the dispatcher. No datagram was sent, so the listener has to
  // be stopped while idle, without traffic to wake it.
  const auto started = std::chrono::steady_clock::now();
  Json reply = host.call("udp_stop_listening", stop_args(port));
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(reply["ok"], true);
  EXPECT_LT(took, std::chrono::seconds(1));
  EXPECT_EQ(host.state().size(), 0u);
}

}  // namespace
