/*
 * Serves files over HTTP on the loopback address for a player that cannot read the page's own
 * scheme. The server starts lazily: the first request for an address picks a port and a token, and
 * both become part of every address handed out. A request coming back is checked against that same
 * port and token before the shared served-file code answers it. Failures become HTTP answers or an
 * empty result, so no standard exception leaves the libsoup callback.
 */
#include "framework/gtk/media_port.hpp"

#include <libsoup/soup.h>

#include <cstdio>
#include <cstring>

#include "framework/core/app.hpp"
#include "framework/core/bridge/one_time_id.hpp"
#include "framework/core/served_files/served_file.hpp"
#include "framework/core/served_files/soup_file_answer.hpp"

namespace fw {

namespace {

// Collects the differences of all bytes instead of stopping at the first, so the time taken does
// not tell how many leading characters were right. One pair 'a' and 'b' leaves 3 in `differ`, and
// no later byte can clear it.
bool same_token(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char differ = 0;
  for (std::size_t i = 0; i < a.size(); ++i) differ |= static_cast<unsigned char>(a[i] ^ b[i]);
  return differ == 0;
}

// The view points into the message's own headers, so it must not be kept beyond the request.
std::optional<std::string_view> header(SoupServerMessage* message, const char* name) {
  const char* value = soup_message_headers_get_one(soup_server_message_get_request_headers(message), name);
  return value ? std::optional<std::string_view>(value) : std::nullopt;
}

std::optional<std::string_view> query_value(GHashTable* query, const char* name) {
  const auto* value = query ? static_cast<const char*>(g_hash_table_lookup(query, name)) : nullptr;
  return value ? std::optional<std::string_view>(value) : std::nullopt;
}

}  // namespace

MediaPort::~MediaPort() {
  if (!server_) return;
  // Disconnecting first stops new requests from reaching the handler, which holds a plain pointer
  // to this object.
  soup_server_disconnect(server_);
  g_object_unref(server_);
}

std::optional<std::string> MediaPort::refusal(std::string_view token, std::uint16_t port,
                                              std::optional<std::string_view> host,
                                              std::optional<std::string_view> origin,
                                              std::optional<std::string_view> asked_token) {
  if (!host || *host != "127.0.0.1:" + std::to_string(port)) return "Forbidden: the Host is not this server.\n";
  // The media element asks without an Origin; a page's script, of whatever origin, sends one.
  if (origin) return "Forbidden: no page may read this server.\n";
  if (!asked_token || !same_token(*asked_token, token)) return "Forbidden: the request carries no valid token.\n";
  return std::nullopt;
}

bool MediaPort::listen() {
  // Later calls keep the running server, so addresses already handed out stay valid. After a
  // failure `server_` is null again, and the next call makes a new attempt with a new token.
  if (server_) return true;
  token_ = one_time_id("Starting the media port") + one_time_id("Starting the media port");
  server_ = SOUP_SERVER(g_object_new(SOUP_TYPE_SERVER, nullptr));
  soup_server_add_handler(server_, std::string(kServedFilePath).c_str(), &MediaPort::on_request, this, nullptr);
  GError* error = nullptr;
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  // Port 0 lets the system choose a free port; the real number is read back from the server's URIs
  // below.
  GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
  g_object_unref(loopback);
  const bool listening = soup_server_listen(server_, address, SoupServerListenOptions(0), &error);
  g_object_unref(address);
  GSList* uris = listening ? soup_server_get_uris(server_) : nullptr;
  if (uris) port_ = static_cast<std::uint16_t>(g_uri_get_port(static_cast<GUri*>(uris->data)));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  if (!listening || port_ == 0) {
    // `error` stays null when listening succeeded but no port was found, hence the fallback text.
    std::fprintf(stderr, "Starting the media port failed: %s\n", error ? error->message : "no port");
    g_clear_error(&error);
    g_object_unref(server_);
    server_ = nullptr;
    return false;
  }
  return true;
}

std::optional<std::string> MediaPort::address_of(std::string_view relative) {
  if (!listen()) return std::nullopt;
  // With no extra characters allowed, even the slash is escaped: "a b/c.mp4" becomes
  // "a%20b%2Fc.mp4". A "&" or "#" in a file name therefore cannot end the path parameter early.
  char* escaped = g_uri_escape_bytes(reinterpret_cast<const guint8*>(relative.data()), relative.size(), nullptr);
  std::string address = "http://127.0.0.1:" + std::to_string(port_) + std::string(kServedFilePath) +
                        "?path=" + escaped + "&token=" + token_;
  g_free(escaped);
  return address;
}

void MediaPort::on_request(SoupServer*, SoupServerMessage* message, const char*, GHashTable* query, void* self) {
  try {
    static_cast<MediaPort*>(self)->answer(message, query);
  } catch (const std::exception& e) {
    // An exception must not unwind through libsoup's C frames, so it is turned into a 500 answer
    // here.
    FileAnswer failed;
    failed.status = 500;
    failed.text = std::string("Answering the request failed: ") + e.what();
    send_file_answer(message, std::move(failed));
  }
}

void MediaPort::answer(SoupServerMessage* message, GHashTable* query) {
  auto refused = refusal(token_, port_, header(message, "Host"), header(message, "Origin"), query_value(query, "token"));
  // The method is looked at only after the credentials pass, so a POST without a token gets 403,
  // not 405.
  if (!refused && std::strcmp(soup_server_message_get_method(message), "GET") != 0)
    refused = "Method not allowed: files are only read.\n";
  if (refused) {
    FileAnswer answer;
    // The status follows the first word of the refusal text, so rewording a message that starts
    // with "Method" would change its status to 403.
    answer.status = refused->starts_with("Method") ? 405 : 403;
    answer.text = *refused;
    send_file_answer(message, std::move(answer));
    return;
  }
  const auto path = query_value(query, "path");
  const auto rule = app_.states().try_get<ServedFileRule>();
  // The label comes from the rule and never from the request, so a caller cannot choose which
  // window it reads as.
  send_file_answer(message, answer_served_file(app_, rule ? rule->media_port_label : std::string(), path ? std::optional<std::string>(*path) : std::nullopt,
                                               header(message, "Range")));
}

}  // namespace fw
