/*
 * Decides whether one request may enter the port of one label, judging only the credentials it is
 * handed and keeping no state. Both decide functions first pass Host and Origin through
 * foreign_origin_refusal, then look for the label's cookie; only the page variant also accepts a
 * token. The result is an AccessDecision in which an empty refusal means admitted. A decision with
 * by_token set leaves two duties to the caller: spending the token and sending page_cookie.
 */
#include "request_access.hpp"

#include "page_token.hpp"

namespace fw {

namespace {

constexpr std::string_view kBlanks = " \t";

// Returns a view into `text`, so it lives only as long as that does; text of blanks alone gives an
// empty view.
std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

bool is_loopback_authority(std::string_view authority, std::uint16_t port) {
  const std::string suffix = ":" + std::to_string(port);
  // The size test demands at least one character before the port and keeps the subtraction from
  // wrapping. With port 8080, "localhost:8080" leaves "localhost", while a bare "localhost" is
  // refused.
  if (authority.size() <= suffix.size() || authority.substr(authority.size() - suffix.size()) != suffix) return false;
  const std::string_view name = authority.substr(0, authority.size() - suffix.size());
  return name == "127.0.0.1" || name == "localhost";
}

// A missing Host is refused but a missing Origin passes, since browsers leave Origin out of
// ordinary navigations.
std::optional<std::string> foreign_origin_refusal(std::uint16_t port, const RequestCredentials& request) {
  if (!request.host || !is_own_host(*request.host, port)) return "Forbidden: the Host is not this server.\n";
  if (request.origin && !is_own_origin(*request.origin, port)) return "Forbidden: the Origin is not this server.\n";
  return std::nullopt;
}

bool has_cookie_of(const PageLabel& page, const RequestCredentials& request) {
  for (std::string_view header : request.cookie_headers)
    // A stale cookie of an earlier run may share the name, so each pair is judged on its own.
    for (const auto& [name, value] : parse_cookie_header(header))
      if (name == page.cookie_name && tokens_equal(value, page.token)) return true;
  return false;
}

}  // namespace

// The pairs are views into `header`, which must outlive them.
std::vector<std::pair<std::string_view, std::string_view>> parse_cookie_header(std::string_view header) {
  std::vector<std::pair<std::string_view, std::string_view>> pairs;
  while (!header.empty()) {
    const auto end = header.find(';');
    const std::string_view item = trim(header.substr(0, end));
    // Moved on before the item is judged, so the `continue` below cannot loop on the same item.
    header = end == std::string_view::npos ? std::string_view{} : header.substr(end + 1);
    // Splits at the first equals sign only: "a=b=c" gives the name "a" and the value "b=c".
    const auto equals = item.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view name = trim(item.substr(0, equals));
    std::string_view value = trim(item.substr(equals + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (!name.empty()) pairs.emplace_back(name, value);
  }
  return pairs;
}

bool is_own_host(std::string_view host, std::uint16_t port) { return is_loopback_authority(host, port); }

bool is_own_origin(std::string_view origin, std::uint16_t port) {
  constexpr std::string_view scheme = "http://";
  // The scheme is compared first because the second substr would throw on an origin shorter than
  // the scheme.
  return origin.substr(0, scheme.size()) == scheme && is_loopback_authority(origin.substr(scheme.size()), port);
}

AccessDecision decide_page_access(const PageLabel& page, const RequestCredentials& request, bool token_spent) {
  AccessDecision decision;
  if (auto refusal = foreign_origin_refusal(page.port, request)) {
    decision.refusal = std::move(*refusal);
    return decision;
  }
  // Must come before the cookie check, as a valid cookie would otherwise admit the navigation.
  // Requests without Sec-Fetch-Site, and modes other than "navigate", are not judged here.
  if (request.fetch_mode == "navigate" && request.fetch_site && *request.fetch_site != "none" &&
      *request.fetch_site != "same-origin") {
    decision.refusal = "Forbidden: the page opens only from its own address, not from another page.\n";
    return decision;
  }
  const bool token_matches = request.token && tokens_equal(*request.token, page.token);
  // The cookie wins over the token: reloading an address that still holds its token is admitted
  // even when that token is spent, and by_token stays false.
  if (has_cookie_of(page, request)) return decision;
  if (token_matches && !token_spent) {
    decision.by_token = true;
    return decision;
  }
  decision.refusal = token_matches ? "Forbidden: this address was already opened once; its token admits only the first load.\n"
                                   : "Forbidden: the request carries no valid token or cookie.\n";
  return decision;
}

AccessDecision decide_ipc_access(const PageLabel& page, const RequestCredentials& request,
                                 std::optional<std::string_view> label) {
  AccessDecision decision;
  if (auto refusal = foreign_origin_refusal(page.port, request)) {
    decision.refusal = std::move(*refusal);
    return decision;
  }
  // Without a `label` the cookie alone decides; with one, both must fit.
  if ((label && *label != page.label) || !has_cookie_of(page, request))
    decision.refusal = "Forbidden: the connection carries no valid cookie for its label.\n";
  return decision;
}

// The value is the bare token, which has_cookie_of compares on later requests. With no Expires or
// Max-Age it is a session cookie.
std::string page_cookie(const PageLabel& page) {
  return page.cookie_name + "=" + page.token + "; Path=/; HttpOnly; SameSite=Strict";
}

}  // namespace fw
