#pragma once
#include <libsoup/soup.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "request_access.hpp"

namespace fw {

// What every route of the loopback server answers with: short texts, the headers every answer
// carries, and a refusal written on the connection itself so that no body is read.

inline constexpr const char* kNoLabelRefusal = "Forbidden: no window is served on this port.\n";

/// The one value of header `name`, if present.
std::optional<std::string_view> header(SoupMessageHeaders* headers, const char* name);
/// The value of `name` in a parsed query, if present.
std::optional<std::string_view> query_value(GHashTable* query, const char* name);

/// Host, Origin, the token of the address and the cookies of `message`.
RequestCredentials credentials_of(SoupServerMessage* message, GHashTable* query);

/// No page of ours is ever framed, none shares a browsing context group with another site's, no
/// answer is read by another origin's page or sniffed into another type, and only our own files
/// run as scripts (WebAssembly the page compiles included).
void protect(SoupServerMessage* message);
/// The same policy for a page: its one inline script, the bridge, admitted by its hash.
void protect_page(SoupServerMessage* message, std::string_view bridge_element);
void answer_text(SoupServerMessage* message, guint status, const std::string& text);
void answer_not_allowed(SoupServerMessage* message, const char* allow, const char* text);
/// The Content-Length of a posted frame; nothing without one.
std::optional<std::uint64_t> declared_frame_length(SoupServerMessage* message);
/// Reads a posted frame's body into one buffer of its declared length (route_frame_post.cpp).
void collect_frame_body(SoupServerMessage* message);

/// Answers on the connection taken over from libsoup, then closes it: nothing more of the
/// request is read.
void refuse_unread(SoupServerMessage* message, guint status, const std::string& text);

}  // namespace fw
