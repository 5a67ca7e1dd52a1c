/*
 * Sends a FileAnswer over a libsoup server message. Text goes out in one go. A file goes out in a
 * cycle: the message is paused, a piece is read asynchronously, its arrival appends it to the body
 * and unpauses the message, and the "wrote-chunk" signal starts the next read. The state of that
 * cycle hangs on the message as object data and is freed with it.
 */
#include "framework/core/served_files/soup_file_answer.hpp"

#include <libsoup/soup.h>
#include <sys/socket.h>

#include <algorithm>

#include "framework/core/served_files/file_range_stream.hpp"

namespace fw {

namespace {

// 262144 bytes: a 600000-byte file goes out as 262144, 262144 and 75712 when each read is filled.
constexpr gsize kPiece = gsize{256} << 10;
constexpr const char* kStreamingKey = "velmora-file-streaming";

// One answer's file, read off the loop a piece at a time as the connection takes them, so at most
// one piece is in memory whatever the file's size.
struct Streaming {
  SoupServerMessage* message;  // not owned: the state lives on the message
  GInputStream* stream;
  GCancellable* cancellable;
  // Bytes not yet appended to the body; reaching zero completes it.
  std::uint64_t left;
  bool reading = false;
  bool finished = false;

  ~Streaming() {
    g_cancellable_cancel(cancellable);
    g_object_unref(cancellable);
    g_object_unref(stream);
  }
};

// Shuts the socket down in both directions without closing it, as the descriptor still belongs to
// the GSocket.
void drop_connection(SoupServerMessage* message) {
  if (GSocket* socket = soup_server_message_get_socket(message)) ::shutdown(g_socket_get_fd(socket), SHUT_RDWR);
}

void read_piece(Streaming* streaming);

void piece_read(GObject* source, GAsyncResult* result, gpointer data) {
  auto* message = static_cast<SoupServerMessage*>(data);  // the reference the read held
  GError* error = nullptr;
  GBytes* piece = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
  // Looked up again from the message rather than passed in, so the callback never relies on a
  // stale pointer.
  auto* streaming = static_cast<Streaming*>(g_object_get_data(G_OBJECT(message), kStreamingKey));
  // Once the message has finished, the piece is only released and the body left untouched.
  if (streaming && !streaming->finished) {
    streaming->reading = false;
    const gsize size = piece ? g_bytes_get_size(piece) : 0;
    SoupMessageBody* body = soup_server_message_get_response_body(message);
    if (size == 0) {
      // A read error or a file cut short: the length promised cannot be kept.
      drop_connection(message);
    } else {
      soup_message_body_append_bytes(body, piece);
      streaming->left -= std::min<std::uint64_t>(streaming->left, size);
      if (streaming->left == 0) soup_message_body_complete(body);
    }
    // Also done after a dropped connection, so that the message's I/O goes on and meets the closed
    // socket instead of staying paused.
    soup_server_message_unpause(message);
  }
  if (piece) g_bytes_unref(piece);
  g_clear_error(&error);
  g_object_unref(message);
}

void read_piece(Streaming* streaming) {
  // A GInputStream allows one pending operation at a time, so a signal that comes during a read
  // starts nothing.
  if (streaming->reading || streaming->finished || streaming->left == 0) return;
  streaming->reading = true;
  const auto size = static_cast<gsize>(std::min<std::uint64_t>(kPiece, streaming->left));
  g_input_stream_read_bytes_async(streaming->stream, size, G_PRIORITY_DEFAULT, streaming->cancellable, piece_read,
                                  g_object_ref(streaming->message));
}

}  // namespace

void send_file_answer(SoupServerMessage* message, FileAnswer&& answer) {
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  for (const auto& [name, value] : answer.headers) soup_message_headers_replace(headers, name.c_str(), value.c_str());
  if (!answer.file) {
    soup_server_message_set_status(message, answer.status, nullptr);
    // Copied, because the answer's text may be gone before libsoup writes it.
    soup_server_message_set_response(message, answer.content_type.c_str(), SOUP_MEMORY_COPY, answer.text.data(),
                                     answer.text.size());
    return;
  }
  soup_server_message_set_status(message, answer.status, nullptr);
  soup_message_headers_replace(headers, "Content-Type", answer.content_type.c_str());
  soup_message_headers_set_encoding(headers, SOUP_ENCODING_CONTENT_LENGTH);
  soup_message_headers_set_content_length(headers, static_cast<goffset>(answer.length));
  SoupMessageBody* body = soup_server_message_get_response_body(message);
  // Lets libsoup discard each chunk once written; otherwise the body would gather the whole file
  // in memory.
  soup_message_body_set_accumulate(body, FALSE);
  // An empty file must be completed here, because piece_read takes a read of zero bytes for a
  // failure.
  if (answer.length == 0) {
    soup_message_body_complete(body);
    return;
  }
  auto* streaming = new Streaming{message, file_range_stream_new(std::move(answer.file), answer.offset, answer.length),
                                  g_cancellable_new(), answer.length};
  g_object_set_data_full(G_OBJECT(message), kStreamingKey, streaming,
                         [](gpointer data) { delete static_cast<Streaming*>(data); });
  g_signal_connect(message, "wrote-chunk", G_CALLBACK(+[](SoupServerMessage* message, gpointer) {
                     if (auto* s = static_cast<Streaming*>(g_object_get_data(G_OBJECT(message), kStreamingKey)))
                       read_piece(s);
                   }),
                   nullptr);
  g_signal_connect(message, "finished", G_CALLBACK(+[](SoupServerMessage* message, gpointer) {
                     if (auto* s = static_cast<Streaming*>(g_object_get_data(G_OBJECT(message), kStreamingKey))) {
                       // Set before the cancel, so that a read still on its way finds the flag
                       // when its callback runs.
                       s->finished = true;
                       g_cancellable_cancel(s->cancellable);
                     }
                   }),
                   nullptr);
  // There is no body data yet; the first piece to arrive unpauses the message.
  soup_server_message_pause(message);
  read_piece(streaming);
}

}  // namespace fw
