/*
 * Reads single values out of a request and builds the short answers, with one table of protective
 * headers behind both ways of sending them. An ordinary answer goes through libsoup: protect sets
 * the table on the message, then answer_text or answer_not_allowed fills in status and body.
 * protect_page replaces one header of that table, so it has to run after protect, which would put
 * the general policy back. refuse_unread bypasses libsoup and writes the same table out by hand.
 */
#include "serve_answers.hpp"

namespace fw {

namespace {

// script-src has to stay the last directive, because protect_page appends one more source to the
// end of this string.
constexpr const char* kScriptPolicy = "frame-ancestors 'none'; script-src 'self' 'wasm-unsafe-eval'";

// refuse_unread copies names and values verbatim into the raw answer, so neither may contain a
// line break.
constexpr const char* kProtection[][2] = {
    {"X-Frame-Options", "DENY"},
    {"Content-Security-Policy", kScriptPolicy},
    {"Cross-Origin-Opener-Policy", "same-origin"},
    {"Cross-Origin-Resource-Policy", "same-origin"},
    {"X-Content-Type-Options", "nosniff"},
};

// "sha256-<base64>" of an inline script's text, as a policy names it.
std::string script_hash(std::string_view script) {
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(script.data()), static_cast<gssize>(script.size()));
  guint8 digest[32];
  // In: the room in digest; out: the bytes written, which is the count to encode. 32 bytes become
  // 44 base64 characters.
  gsize length = sizeof digest;
  g_checksum_get_digest(checksum, digest, &length);
  g_checksum_free(checksum);
  gchar* encoded = g_base64_encode(digest, length);
  std::string hash = std::string("'sha256-") + encoded + "'";
  g_free(encoded);
  return hash;
}

}  // namespace

// The view points into the message's own headers, so it must not be kept past a change to them or
// the end of the message.
std::optional<std::string_view> header(SoupMessageHeaders* headers, const char* name) {
  const char* value = soup_message_headers_get_one(headers, name);
  if (!value) return std::nullopt;
  return std::string_view(value);
}

std::optional<std::string_view> query_value(GHashTable* query, const char* name) {
  if (!query) return std::nullopt;
  const auto* value = static_cast<const char*>(g_hash_table_lookup(query, name));
  if (!value) return std::nullopt;
  return std::string_view(value);
}

void protect(SoupServerMessage* message) {
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  for (const auto& [name, value] : kProtection) soup_message_headers_replace(headers, name, value);
}

void protect_page(SoupServerMessage* message, std::string_view bridge_element) {
  constexpr std::string_view open = "<script>", close = "</script>";
  std::string_view script = bridge_element;
  // The browser hashes exactly the text between the tags, whitespace included, so both tags must
  // go: "<script>a()</script>" is hashed as "a()".
  if (script.substr(0, open.size()) == open) script.remove_prefix(open.size());
  // The length check comes first because size() is unsigned: for a 3-character script, 3 - 9 would
  // wrap around.
  if (script.size() >= close.size() && script.substr(script.size() - close.size()) == close)
    script.remove_suffix(close.size());
  const std::string policy = std::string(kScriptPolicy) + " " + script_hash(script);
  soup_message_headers_replace(soup_server_message_get_response_headers(message), "Content-Security-Policy",
                               policy.c_str());
}

void answer_text(SoupServerMessage* message, guint status, const std::string& text) {
  soup_server_message_set_status(message, status, nullptr);
  // Copied, since callers may pass a temporary string that is gone before libsoup sends the body.
  soup_server_message_set_response(message, "text/plain; charset=utf-8", SOUP_MEMORY_COPY, text.data(), text.size());
}

void answer_not_allowed(SoupServerMessage* message, const char* allow, const char* text) {
  soup_message_headers_replace(soup_server_message_get_response_headers(message), "Allow", allow);
  answer_text(message, SOUP_STATUS_METHOD_NOT_ALLOWED, text);
}

void refuse_unread(SoupServerMessage* message, guint status, const std::string& text) {
  // From here the connection belongs to this function, which must close and release it. Without
  // one there is nobody left to answer.
  GIOStream* connection = soup_server_message_steal_connection(message);
  if (!connection) return;
  std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + soup_status_get_phrase(status) +
                       "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " + std::to_string(text.size());
  // Each header brings the line break that ends the one before it, so the block above must not end
  // in a break of its own.
  for (const auto& [name, value] : kProtection) answer += std::string("\r\n") + name + ": " + value;
  answer += "\r\nConnection: close\r\n\r\n" + text;
  GOutputStream* out = g_io_stream_get_output_stream(connection);
  // A few hundred bytes on loopback: the socket's buffer takes them at once.
  g_output_stream_write_all(out, answer.data(), answer.size(), nullptr, nullptr, nullptr);
  g_io_stream_close(connection, nullptr, nullptr);
  g_object_unref(connection);
}

}  // namespace fw
