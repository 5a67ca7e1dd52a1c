/*
 * Builds the JSON objects that a listener's events carry and supplies the receive time stamped on
 * each message. The three status payloads share the event name and differ by their "status" value,
 * which a reader must check before using the other keys.
 */
#include "udp/udp_payloads.hpp"

#include <time.h>

namespace velmora {

fw::Json udp_message_payload(std::string text, double received_at_ms, std::uint16_t port) {
  fw::Json payload = fw::Json::object();
  payload["text"] = std::move(text);
  payload["receivedAtMs"] = received_at_ms;
  payload["port"] = port;
  return payload;
}

fw::Json udp_listening_payload(const std::string& bind_address, std::uint16_t port) {
  fw::Json payload = fw::Json::object();
  payload["status"] = "listening";
  payload["bindAddress"] = bind_address;
  payload["port"] = port;
  return payload;
}

fw::Json udp_error_payload(std::uint16_t port, const std::string& message) {
  fw::Json payload = fw::Json::object();
  payload["status"] = "error";
  payload["port"] = port;
  payload["message"] = message;
  return payload;
}

fw::Json udp_stopped_payload(std::uint16_t port) {
  fw::Json payload = fw::Json::object();
  payload["status"] = "stopped";
  payload["port"] = port;
  return payload;
}

double received_at_ms_now() {
  timespec now{};
  // A failed clock read also gives 0.
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0 || now.tv_sec < 0) return 0;
  // 12 s and 345678900 ns become 12345.6789 ms.
  return (static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9) * 1000.0;
}

}  // namespace velmora
