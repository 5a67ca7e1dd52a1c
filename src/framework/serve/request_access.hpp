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
};

struct AccessDecision {
  std::string refusal;                          // empty when admitted; else the 403 body
  const PageLabel* token_label = nullptr;       // admitted by its token: the answer sets its cookie
  std::vector<const PageLabel*> cookie_labels;  // labels with a valid cookie, in header order
  bool admitted() const { return refusal.empty(); }
};

/// The name=value pairs of one Cookie header; surrounding blanks and quotes around a value dropped.
std::vector<std::pair<std::string_view, std::string_view>> parse_cookie_header(std::string_view header);

/// Exactly "127.0.0.1:<port>" or "localhost:<port>".
bool is_own_host(std::string_view host, std::uint16_t port);
/// Exactly "http://127.0.0.1:<port>" or "http://localhost:<port>".
bool is_own_origin(std::string_view origin, std::uint16_t port);

/// A page or file request: own Host and Origin, then a valid token or a valid cookie.
AccessDecision decide_page_access(const PageRegistry& pages, std::uint16_t port, const RequestCredentials& request);

/// The bridge's connection: own Host and Origin and the cookie of `label`. Without a label it
/// stands for the one label it holds a valid cookie of; several make it ambiguous and refused.
/// On success `token_label` is unset and `cookie_labels` holds the admitted label alone.
AccessDecision decide_ipc_access(const PageRegistry& pages, std::uint16_t port, const RequestCredentials& request,
                                 std::optional<std::string_view> label);

/// The label an admitted page answer speaks for: its token's; else the one whose page is
/// `served_path`; else the first valid cookie's.
const PageLabel* page_label_for(const AccessDecision& decision, std::string_view served_path);

/// The Set-Cookie value that lets the page's later requests in without the token.
std::string page_cookie(const PageLabel& page);

}  // namespace fw
