#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "page_registry.hpp"

namespace fw {

/// What a request shows of itself: two headers, the `token` query parameter and its cookies.
struct RequestCredentials {
  std::optional<std::string_view> host;
  std::optional<std::string_view> origin;
  std::optional<std::string_view> token;
  std::vector<std::string_view> cookie_headers;  // every Cookie header, in order
  std::optional<std::string_view> fetch_site;    // Sec-Fetch-Site, which browsers always send
  std::optional<std::string_view> fetch_mode;    // Sec-Fetch-Mode
};

struct AccessDecision {
  std::string refusal;           // empty when admitted; else the 403 body
  bool by_token = false;         // admitted by its token: the answer sets the label's cookie
  bool admitted() const { return refusal.empty(); }
};

/// The name=value pairs of one Cookie header; surrounding blanks and quotes around a value dropped.
std::vector<std::pair<std::string_view, std::string_view>> parse_cookie_header(std::string_view header);

/// Exactly "127.0.0.1:<port>" or "localhost:<port>".
bool is_own_host(std::string_view host, std::uint16_t port);
/// Exactly "http://127.0.0.1:<port>" or "http://localhost:<port>".
bool is_own_origin(std::string_view origin, std::uint16_t port);

/// A page or file request on the port of `page` (each label has an origin of its own): own Host
/// and Origin of that port, a navigation only from the address bar or the page's own origin (a
/// page of another loopback port is the same site, so a strict cookie would still go along),
/// then that label's token, unless `token_spent`, or its cookie. Another label's credentials
/// count for nothing here, since a browser sends the cookies of every port on the host.
AccessDecision decide_page_access(const PageLabel& page, const RequestCredentials& request, bool token_spent = false);

/// The bridge's connection or a call posted on the port of `page`: own Host and Origin and the
/// cookie of that label. A `label` named in the address must be that label too.
AccessDecision decide_ipc_access(const PageLabel& page, const RequestCredentials& request,
                                 std::optional<std::string_view> label);

/// The Set-Cookie value that lets the page's later requests in without the token.
std::string page_cookie(const PageLabel& page);

}  // namespace fw
