/*
 * Answers requests for the page's files out of the application's asset table and passes
 * test-control addresses on to their own handler. on_request turns exceptions into a 500, and
 * answer_asset does the work: admission, method, lookup, headers, body. HTML is changed on the
 * way, gaining the bridge script of the label whose port was asked.
 */
#include <libsoup/soup.h>

#include <cstdio>
#include <cstring>

#include "bridge_injection.hpp"
#include "framework/core/app.hpp"
#include "framework/core/asset_serving.hpp"
#include "framework/core/util/gbytes.hpp"
#include "serve_answers.hpp"
#include "serve_backend.hpp"
#include "test_control.hpp"

namespace fw {

namespace {

// Only the start is compared, so "text/html; charset=utf-8" counts as well.
bool is_html(std::string_view content_type) { return content_type.substr(0, 9) == "text/html"; }

}  // namespace

void ServeBackend::on_request(SoupServer*, SoupServerMessage* message, const char* path, GHashTable* query,
                              void* self) {
  // libsoup calls this from C code, which an exception must not unwind through.
  try {
    static_cast<ServeBackend*>(self)->answer_asset(message, path, query);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Answering %s failed: %s\n", path ? path : "/", e.what());
    answer_text(message, SOUP_STATUS_INTERNAL_SERVER_ERROR, std::string("Answering the request failed: ") + e.what());
  }
}

// The page's files, and the test-control addresses that share their admission.
void ServeBackend::answer_asset(SoupServerMessage* message, const char* raw_path, GHashTable* query) {
  const Admission admission = admitted(message);
  // admitted() has already written the refusal, so nothing more may be answered here.
  if (!admission.admitted()) return;
  const std::string_view requested = raw_path ? raw_path : "";
  // Comes before the method check, so test control can take methods other than GET and HEAD.
  if (admission.route == Route::TestControl) {
    answer_test_control(message, requested.substr(kTestControlPrefix.size()), query);
    return;
  }
  const char* method = soup_server_message_get_method(message);
  if (std::strcmp(method, "GET") != 0 && std::strcmp(method, "HEAD") != 0) {
    answer_not_allowed(message, "GET, HEAD", "Method not allowed: the page's files are only read.\n");
    return;
  }
  const std::string path = raw_path && *raw_path ? raw_path : "/";
  if (!options_.test_hold_back_path.empty() && path == options_.test_hold_back_path) {
    soup_server_message_pause(message);
    // The added reference keeps the paused message alive while it sits in held_back_ unanswered.
    held_back_.push_back(SOUP_SERVER_MESSAGE(g_object_ref(message)));
    return;
  }

  std::optional<ServedAsset> served = serve_asset(app_->context().asset_table, path);
  if (!served) {
    answer_text(message, SOUP_STATUS_NOT_FOUND, "Not found: the page holds no file " + path + ".\n");
    return;
  }
  const PageLabel& page = *admission.page;
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  // Sent only on the load let in by its token; a request admitted by cookie already holds it.
  if (admission.by_token) soup_message_headers_append(headers, "Set-Cookie", page_cookie(page).c_str());
  // The first address carries the token: it must not travel on to other sites in a Referer.
  soup_message_headers_replace(headers, "Referrer-Policy", "same-origin");
  if (is_html(served->content_type)) {
    // The same string goes into the page and to protect_page, so both work from exactly the
    // element inserted. It is built from the label, which makes the HTML specific to that label;
    // no-store keeps copies out of caches.
    const std::string bridge = bridge_script_element(page.label);
    served->bytes = insert_after_head(served->bytes, bridge);
    protect_page(message, bridge);
    soup_message_headers_replace(headers, "Cache-Control", "no-store");
  }
  soup_message_headers_replace(headers, "Content-Type", served->content_type.c_str());
  // The body takes its own reference to the bytes, so the one held here is dropped after
  // appending.
  GBytes* body = gbytes_taking(std::move(served->bytes));
  soup_message_body_append_bytes(soup_server_message_get_response_body(message), body);
  g_bytes_unref(body);
  soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
}

}  // namespace fw
