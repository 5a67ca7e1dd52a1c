#include "framework/gtk/asset_scheme.hpp"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <exception>
#include <string_view>

#include "framework/core/asset_serving.hpp"
#include "framework/core/error.hpp"
#include "framework/gtk/own_origin.hpp"

namespace fw {

namespace {

void finish_with_error(WebKitURISchemeRequest* request, GIOErrorEnum code, const std::string& text) {
  GError* error = g_error_new_literal(G_IO_ERROR, code, text.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

// The bytes move into a GBytes without a copy; the string is freed with it.
GBytes* bytes_taking(std::string&& text) {
  auto* owned = new std::string(std::move(text));
  return g_bytes_new_with_free_func(owned->data(), owned->size(),
                                    [](gpointer data) { delete static_cast<std::string*>(data); }, owned);
}

// Where the bridge posts a call with large byte arguments.
constexpr std::string_view kFramePath = "/__velmora/ipc-frame";

void finish_with_status(WebKitURISchemeRequest* request, int status, const std::string& text) {
  GBytes* bytes = g_bytes_new(text.data(), text.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(text.size()));
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, "text/plain; charset=utf-8");
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

bool is_html(std::string_view content_type) { return content_type.substr(0, 9) == "text/html"; }

}  // namespace

AssetScheme::AssetScheme(const AssetTable& table, std::optional<std::string> content_security_policy,
                         std::string hold_back_path)
    : table_(table),
      content_security_policy_(std::move(content_security_policy)),
      hold_back_path_(std::move(hold_back_path)) {}

AssetScheme::~AssetScheme() {
  for (WebKitURISchemeRequest* request : held_) g_object_unref(request);
}

void AssetScheme::register_on(WebKitWebContext* context) {
  const std::string scheme(kPageScheme);
  // No destroy notify: the backend outlives the context's use of the scheme.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), &AssetScheme::on_request, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

void AssetScheme::on_request(WebKitURISchemeRequest* request, gpointer self) {
  static_cast<AssetScheme*>(self)->answer(request);
}

void AssetScheme::answer(WebKitURISchemeRequest* request) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  if (!uri || !is_own_page(uri)) {
    finish_with_error(request, G_IO_ERROR_PERMISSION_DENIED,
                      std::string("Loading the page failed: ") + (uri ? uri : "(no address)") +
                          " is not on the program's own origin");
    return;
  }
  const char* raw_path = webkit_uri_scheme_request_get_path(request);
  const std::string path = asset_request_path(raw_path ? raw_path : "/");
  if (path == kFramePath) {
    answer_frame(request);
    return;
  }
  if (!hold_back_path_.empty() && path == hold_back_path_) {
    held_.push_back(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)));
    return;
  }

  std::optional<ServedAsset> served;
  try {
    served = serve_asset(table_, path);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Serving %s failed: %s\n", path.c_str(), e.what());
    finish_with_error(request, G_IO_ERROR_INVALID_DATA, std::string("Serving ") + path + " failed: " + e.what());
    return;
  }
  if (!served) {
    finish_with_error(request, G_IO_ERROR_NOT_FOUND, "Serving " + path + " failed: the page holds no such file");
    return;
  }

  const auto length = static_cast<gint64>(served->bytes.size());
  GBytes* bytes = bytes_taking(std::move(served->bytes));
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, length);
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  webkit_uri_scheme_response_set_content_type(response, served->content_type.c_str());
  // The type as a header too: fetch() and WebAssembly.instantiateStreaming read the header list,
  // which the content type alone does not fill.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", served->content_type.c_str());
  if (content_security_policy_ && is_html(served->content_type))
    soup_message_headers_replace(headers, "Content-Security-Policy", content_security_policy_->c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

void AssetScheme::answer_frame(WebKitURISchemeRequest* request) {
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (!method || std::strcmp(method, "POST") != 0) {
    finish_with_status(request, 405, "Method not allowed: calls are posted.\n");
    return;
  }
  GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
  if (!body) {
    take_frame(request, nullptr);
    return;
  }
  // The body arrives through the loop, so it is gathered without blocking it.
  struct Pending {
    AssetScheme* scheme;
    WebKitURISchemeRequest* request;
  };
  GOutputStream* gathered = g_memory_output_stream_new_resizable();
  g_output_stream_splice_async(
      gathered, body,
      static_cast<GOutputStreamSpliceFlags>(G_OUTPUT_STREAM_SPLICE_CLOSE_SOURCE | G_OUTPUT_STREAM_SPLICE_CLOSE_TARGET),
      G_PRIORITY_DEFAULT, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* pending = static_cast<Pending*>(data);
        GError* error = nullptr;
        auto* stream = G_OUTPUT_STREAM(source);
        if (g_output_stream_splice_finish(stream, result, &error) < 0) {
          finish_with_status(pending->request, 400,
                             std::string("Reading the page frame failed: ") + (error ? error->message : "unknown error"));
          if (error) g_error_free(error);
        } else {
          GBytes* bytes = g_memory_output_stream_steal_as_bytes(G_MEMORY_OUTPUT_STREAM(stream));
          pending->scheme->take_frame(pending->request, bytes);
          g_bytes_unref(bytes);
        }
        g_object_unref(pending->request);
        g_object_unref(stream);
        delete pending;
      },
      new Pending{this, WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))});
  g_object_unref(body);
}

void AssetScheme::take_frame(WebKitURISchemeRequest* request, GBytes* frame) {
  if (!frame_handler_) {
    finish_with_status(request, 409, "The page's connection is not open.\n");
    return;
  }
  gsize size = 0;
  const auto* data = frame ? static_cast<const std::uint8_t*>(g_bytes_get_data(frame, &size)) : nullptr;
  try {
    frame_handler_(webkit_uri_scheme_request_get_web_view(request), std::span(data, data ? size : 0));
    finish_with_status(request, 204, "");
  } catch (const Error& e) {
    finish_with_status(request, 400, e.what());
  } catch (const std::exception& e) {
    finish_with_status(request, 500, std::string("Answering the request failed: ") + e.what());
  }
}

}  // namespace fw
