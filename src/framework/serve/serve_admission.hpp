#pragma once
#include <string>
#include <string_view>

#include "page_registry.hpp"
#include "request_access.hpp"

namespace fw {

/// The loopback server's routes, one file each.
enum class Route { Assets, PageSocket, FramePost, ByteReply, ServedFile, TestControl };

Route route_of(std::string_view path);

/// What the server decided of one request from its first line and headers alone.
struct Admission {
  Route route = Route::Assets;
  const PageLabel* page = nullptr;  // the label of the port it came in on
  unsigned status = 200;            // the refusal's status when refused
  std::string refusal;              // empty when admitted
  bool by_token = false;            // admitted by the address's token: the answer sets the cookie
  bool admitted() const { return refusal.empty(); }
};

}  // namespace fw
