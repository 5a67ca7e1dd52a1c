/*
 * Answers the requests a web view makes on the program's own scheme. `answer` checks the origin,
 * sends three reserved paths to their own handlers and looks up anything else in the asset table.
 * Kept replies and served files go out as responses built from what the installed handlers return.
 * A posted call takes a longer way: its declared lengths are checked, its body is read chunk by
 * chunk through the loop into a piece, and the frame reaches the frame handler when the last piece
 * is in. A `BodyReader` carries the state of that reading and is freed at its end.
 */
#include "framework/gtk/asset_scheme.hpp"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "framework/core/asset_serving.hpp"
#include "framework/core/bridge/byte_reply_store.hpp"
#include "framework/core/util/error.hpp"
#include "framework/core/bridge/frame_body.hpp"
#include "framework/core/util/gbytes.hpp"
#include "framework/core/bridge/page_frame_reader.hpp"
#include "framework/core/window.hpp"
#include "framework/core/served_files/file_range_stream.hpp"
#include "framework/gtk/own_origin.hpp"

namespace fw {

namespace {

// Fails the load itself, with no HTTP status for the page to read; the error stays this function's
// to free.
void finish_with_error(WebKitURISchemeRequest* request, GIOErrorEnum code, const std::string& text) {
  GError* error = g_error_new_literal(G_IO_ERROR, code, text.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

// Each object takes its own reference to the one it wraps, so the local reference is dropped right
// after it is handed on. `g_bytes_new` copies the text, which may therefore be a temporary.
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

// Compares the prefix, so "text/html; charset=utf-8" counts too; a shorter type is simply unequal.
bool is_html(std::string_view content_type) { return content_type.substr(0, 9) == "text/html"; }

}  // namespace

AssetScheme::AssetScheme(const AssetTable& table, std::optional<std::string> content_security_policy,
                         std::string hold_back_path)
    : table_(table),
      content_security_policy_(std::move(content_security_policy)),
      hold_back_path_(std::move(hold_back_path)) {}

AssetScheme::~AssetScheme() {
  // Drops the references taken when the requests were held back.
  for (WebKitURISchemeRequest* request : held_) g_object_unref(request);
}

// WebKit keeps the bare `this` as user data, so the object must stay at its address as long as
// requests can arrive.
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

// The reserved paths are tested before the table, so an asset stored under one of them would not
// be reached. Each branch finishes the request, hands it to a function that does, or keeps a
// reference to it.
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
  if (path == kPageFramePath) {
    answer_frame(request);
    return;
  }
  if (path == kByteReplyPath) {
    answer_byte_reply(request);
    return;
  }
  if (path == kServedFilePath) {
    answer_served_file_request(request);
    return;
  }
  // An empty path turns holding back off.
  if (!hold_back_path_.empty() && path == hold_back_path_) {
    // The desktop tests wait for this line rather than guess when the page asked.
    std::fprintf(stderr, "Holding back %s\n", path.c_str());
    // The request is left unfinished, so the page goes on waiting; the extra reference keeps it
    // alive after this callback returns.
    held_.push_back(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)));
    return;
  }

  std::optional<ServedAsset> served;
  try {
    // Three outcomes are told apart: an exception means the asset could not be served, an empty
    // result means there is none, and a value is sent.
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

  // Taken before the bytes are moved into the GBytes on the next line.
  const auto length = static_cast<gint64>(served->bytes.size());
  GBytes* bytes = gbytes_taking(std::move(served->bytes));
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
  // The policy governs documents, so other types go out without it.
  if (content_security_policy_ && is_html(served->content_type))
    soup_message_headers_replace(headers, "Content-Security-Policy", content_security_policy_->c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

namespace {

// The value of `name` in the address's query, or nothing.
std::optional<std::string> query_value(const char* uri, const char* name) {
  // The query stays percent-encoded here, so that it is split at real separators before it is
  // decoded: "path=a%26b" gives "a&b", not a second parameter.
  GUri* parsed = uri ? g_uri_parse(uri, G_URI_FLAGS_ENCODED_QUERY, nullptr) : nullptr;
  if (!parsed) return std::nullopt;
  std::optional<std::string> value;
  if (const char* query = g_uri_get_query(parsed)) {
    GHashTable* params = g_uri_parse_params(query, -1, "&", G_URI_PARAMS_NONE, nullptr);
    if (params) {
      // The found text belongs to the table, so it is copied into `value` before the table is
      // released.
      if (const auto* found = static_cast<const char*>(g_hash_table_lookup(params, name))) value = found;
      g_hash_table_unref(params);
    }
  }
  g_uri_unref(parsed);
  return value;
}

}  // namespace

void AssetScheme::answer_byte_reply(WebKitURISchemeRequest* request) {
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  // A request that reports no method is treated as a GET.
  if (method && std::strcmp(method, "GET") != 0) {
    finish_with_status(request, 405, "Method not allowed: replies are only read.\n");
    return;
  }
  const auto id = query_value(webkit_uri_scheme_request_get_uri(request), "id");
  // A missing id, a missing handler and an id the handler does not know all end in the same 404
  // below.
  auto bytes = id && byte_reply_handler_ ? byte_reply_handler_(webkit_uri_scheme_request_get_web_view(request), *id)
                                         : std::nullopt;
  if (!bytes) {
    finish_with_status(request, 404, std::string(kByteReplyGone));
    return;
  }
  const auto length = static_cast<gint64>(bytes->size());
  GBytes* body = gbytes_taking(std::move(*bytes));
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  g_bytes_unref(body);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, length);
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  webkit_uri_scheme_response_set_content_type(response, "application/octet-stream");
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", "application/octet-stream");
  // A kept reply is handed out once, so the engine's cache should not hold on to a copy.
  soup_message_headers_replace(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

void AssetScheme::answer_served_file_request(WebKitURISchemeRequest* request) {
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (method && std::strcmp(method, "GET") != 0) {
    finish_with_status(request, 405, "Method not allowed: files are only read.\n");
    return;
  }
  std::optional<std::string_view> range;
  // `range` is a view into the request's own header text, not a copy, and stays empty when no
  // Range header was sent.
  if (SoupMessageHeaders* asked = webkit_uri_scheme_request_get_http_headers(request))
    if (const char* value = soup_message_headers_get_one(asked, "Range")) range = value;
  FileAnswer answer = served_file_handler_
                          ? served_file_handler_(webkit_uri_scheme_request_get_web_view(request),
                                                 query_value(webkit_uri_scheme_request_get_uri(request), "path"), range)
                          : FileAnswer{};
  // Fills in a text for a bare refusal; one that brings its own words keeps them.
  if (answer.status == 403 && answer.text.empty()) answer.text = "Forbidden: this window is not served files.\n";
  GInputStream* stream;
  gint64 length;
  // A file is streamed from its offset for the given length, so a large one is not loaded whole;
  // other answers, refusals among them, are sent from their text.
  if (answer.file) {
    length = static_cast<gint64>(answer.length);
    stream = file_range_stream_new(std::move(answer.file), answer.offset, answer.length);
  } else {
    length = static_cast<gint64>(answer.text.size());
    GBytes* bytes = g_bytes_new(answer.text.data(), answer.text.size());
    stream = g_memory_input_stream_new_from_bytes(bytes);
    g_bytes_unref(bytes);
  }
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, length);
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, answer.status, nullptr);
  webkit_uri_scheme_response_set_content_type(response, answer.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", answer.content_type.c_str());
  // `length` is what this answer carries: for a range, the part's size and not the file's.
  soup_message_headers_set_content_length(headers, length);
  // Set last, so a header that the answer names itself replaces the one set above.
  for (const auto& [name, value] : answer.headers) soup_message_headers_replace(headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

namespace {

// A number in the query, as the bridge writes them: decimal digits only.
std::optional<std::uint64_t> query_number(const char* uri, const char* name) {
  const auto text = query_value(uri, name);
  // Nineteen decimal digits always fit in 64 bits, the largest value having twenty.
  if (!text || text->empty() || text->size() > 19) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  // The end must be reached: "12a" would otherwise pass as 12. A sign is refused too, because
  // `from_chars` accepts none for an unsigned type.
  if (ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

constexpr const char* kFrameRefused = "Reading the page frame failed: ";

}  // namespace

// Every post declares its call's whole `length`. A call too large for the engine to hand over at
// once comes in pieces: the first declares its `piece` length and is answered 202 with an id,
// which each later piece names with its `offset`; the call runs once its last piece is in.
void AssetScheme::answer_frame(WebKitURISchemeRequest* request) {
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  // Here a missing method is refused, unlike in the two functions that only read.
  if (!method || std::strcmp(method, "POST") != 0) {
    finish_with_status(request, 405, "Method not allowed: calls are posted.\n");
    return;
  }
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const auto declared = query_number(uri, "length");
  // A missing length answers 411 and a refused one 413. Reading `*declared` further down depends
  // on a missing length being refused here.
  if (auto refusal = frame_length_refusal(declared)) {
    finish_with_status(request, declared ? 413 : 411, *refusal);
    return;
  }
  auto window = window_finder_ ? window_finder_(webkit_uri_scheme_request_get_web_view(request)) : nullptr;
  if (!window) {
    finish_with_status(request, 409, "The page's connection is not open.\n");
    return;
  }
  // Without a "piece" the post carries the whole call. A "piece" that is present but not a number
  // leaves `length` empty, which ends in the refusal set below.
  std::optional<std::uint64_t> length = *declared;
  if (query_value(uri, "piece")) length = query_number(uri, "piece");
  const auto upload = query_value(uri, "upload");
  const auto offset = query_number(uri, "offset");
  // Starts as the refusal for a missing length, which stands unless one of the branches replaces
  // it.
  std::variant<FramePiece, std::string> piece = std::string(kFrameRefused) + "the piece declares no length";
  try {
    // A call of 10 bytes sent at once opens with (10, 10). Sent as 6 and 4, it opens with (10, 6),
    // and the second post names the id with offset 6 and length 4.
    if (length && upload && !offset) piece = std::string(kFrameRefused) + "the piece declares no offset";
    else if (length && upload) piece = window->frame_uploads().next(*upload, *declared, *offset, *length);
    else if (length) piece = window->frame_uploads().open(*declared, *length);
  } catch (const std::exception& e) {  // no random id to be had
    finish_with_status(request, 500, e.what());
    return;
  }
  if (const auto* refusal = std::get_if<std::string>(&piece)) {
    finish_with_status(request, 400, *refusal);
    return;
  }
  GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
  // Reading outlasts this call, so the reader holds the window and a reference to the request
  // until `forget_body` lets them go.
  auto* reader = new BodyReader{body, std::get<FramePiece>(std::move(piece)), std::move(window),
                                WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)), this};
  // A post without a body goes straight to the end, where the upload store judges the piece as it
  // stands.
  if (body) read_next_chunk(reader);
  else finish_body(reader);
}

// The body arrives through the loop, so it is read without blocking it, in large chunks: each
// asynchronous read of such a stream is a hop to a worker thread and back. Each chunk goes into
// the one buffer of the declared length and is let go at once.
void AssetScheme::read_next_chunk(BodyReader* reader) {
  // An upper bound of 4 MiB for a single read; a read may bring less.
  constexpr gsize kChunk = gsize{4} << 20;
  g_input_stream_read_bytes_async(
      reader->stream, kChunk, G_PRIORITY_DEFAULT, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* reader = static_cast<BodyReader*>(data);
        GError* error = nullptr;
        GBytes* chunk = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
        // No chunk at all means the read failed, whereas an empty chunk is the normal end of the
        // body.
        if (!chunk) {
          finish_with_status(reader->request, 400,
                             std::string("Reading the page frame failed: ") + (error ? error->message : "unknown error"));
          if (error) g_error_free(error);
          forget_body(reader);
          return;
        }
        gsize size = 0;
        const auto* bytes = static_cast<const std::uint8_t*>(g_bytes_get_data(chunk, &size));
        // A chunk the piece does not accept ends the reading early; `finish_body` then settles the
        // request as it does at a normal end.
        const bool kept = size == 0 || reader->piece.append({bytes, size});
        g_bytes_unref(chunk);
        if (size == 0 || !kept) {
          reader->scheme->finish_body(reader);
          return;
        }
        // The next read starts after this one is done, so chunks are appended in order. Completion
        // comes back through the loop, so a long body does not deepen the stack.
        read_next_chunk(reader);
      },
      reader);
}

// Gives the piece back to the window's uploads and answers by what they make of it. The reader is
// deleted on return, so callers must not touch it afterwards.
void AssetScheme::finish_body(BodyReader* reader) {
  auto end = reader->window->frame_uploads().finish(std::move(reader->piece));
  switch (end.kind) {
    case FramePieceEnd::Kind::Refused:
      finish_with_status(reader->request, 400, end.refusal);
      break;
    case FramePieceEnd::Kind::More:
      // Starts the wait for the next piece, so a call the page abandons halfway does not stay in
      // memory.
      reader->window->expire_frame_uploads_later();
      // The answer's text is the id that the page must name in its next piece.
      finish_with_status(reader->request, 202, end.id);
      break;
    case FramePieceEnd::Kind::Whole:
      // Runs before `forget_body`, which gives up the reference to the request used here.
      take_frame(reader->request, std::move(end.frame));
      break;
  }
  forget_body(reader);
}

// The one place a reader ends, reached from a failed read and from `finish_body`; the stream may
// be null when the post had no body.
void AssetScheme::forget_body(BodyReader* reader) {
  if (reader->stream) g_object_unref(reader->stream);
  g_object_unref(reader->request);
  delete reader;
}

// The status tells the page whose failure it was: an `Error` from the handler becomes 400, any
// other standard exception 500. Both are caught here because the callers run inside WebKit and GIO
// callbacks, whose C frames an exception must not cross.
void AssetScheme::take_frame(WebKitURISchemeRequest* request, std::vector<std::uint8_t>&& frame) {
  if (!frame_handler_) {
    finish_with_status(request, 409, "The page's connection is not open.\n");
    return;
  }
  try {
    frame_handler_(webkit_uri_scheme_request_get_web_view(request), std::move(frame));
    // Sent once the handler has returned, so 204 says the frame was taken; it carries no result of
    // the call.
    finish_with_status(request, 204, "");
  } catch (const Error& e) {
    finish_with_status(request, 400, e.what());
  } catch (const std::exception& e) {
    finish_with_status(request, 500, std::string("Answering the request failed: ") + e.what());
  }
}

}  // namespace fw
