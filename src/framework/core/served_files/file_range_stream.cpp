/*
 * A GInputStream over one section of an open file. The creator fills in descriptor, offset and
 * remaining length; each read then takes bytes at the offset and moves both counters, until
 * nothing remains or the file ends. The descriptor belongs to the stream and is closed with it.
 */
#include "framework/core/served_files/file_range_stream.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "framework/core/util/system_error_text.hpp"

struct _FwFileRangeStream {
  GInputStream parent;
  int fd;
  guint64 offset;
  guint64 left;
};

G_DECLARE_FINAL_TYPE(FwFileRangeStream, fw_file_range_stream, FW, FILE_RANGE_STREAM, GInputStream)
G_DEFINE_TYPE(FwFileRangeStream, fw_file_range_stream, G_TYPE_INPUT_STREAM)

namespace {

gssize read_range(GInputStream* stream, void* buffer, gsize count, GCancellable* cancellable, GError** error) {
  auto* self = FW_FILE_RANGE_STREAM(stream);
  if (g_cancellable_set_error_if_cancelled(cancellable, error)) return -1;
  // Never more than the section still holds: with 100 bytes left, a request for 4096 reads 100.
  // Zero tells the caller the stream has ended.
  const gsize wanted = static_cast<gsize>(std::min<guint64>(count, self->left));
  if (wanted == 0) return 0;
  ssize_t got;
  do {
    // pread takes the position from the stream's own offset and leaves the descriptor's file
    // position alone. A signal before any data arrives just repeats the call.
    got = ::pread(self->fd, buffer, wanted, static_cast<off_t>(self->offset));
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    // Saved at once, since the calls below may change errno.
    const int code = errno;
    g_set_error_literal(error, G_IO_ERROR, g_io_error_from_errno(code), fw::system_error_text(code).c_str());
    return -1;
  }
  // A file cut short under us ends the stream early rather than reading past its new end.
  if (got == 0) self->left = 0;
  self->offset += static_cast<guint64>(got);
  self->left -= std::min<guint64>(self->left, static_cast<guint64>(got));
  return got;
}

gboolean close_range(GInputStream* stream, GCancellable*, GError**) {
  auto* self = FW_FILE_RANGE_STREAM(stream);
  if (self->fd >= 0) ::close(self->fd);
  // Marks the descriptor as gone, so finalize_range does not close the same number again after it
  // may have been reused.
  self->fd = -1;
  return TRUE;
}

void finalize_range(GObject* object) {
  auto* self = FW_FILE_RANGE_STREAM(object);
  if (self->fd >= 0) ::close(self->fd);
  G_OBJECT_CLASS(fw_file_range_stream_parent_class)->finalize(object);
}

}  // namespace

static void fw_file_range_stream_class_init(FwFileRangeStreamClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = finalize_range;
  G_INPUT_STREAM_CLASS(klass)->read_fn = read_range;
  G_INPUT_STREAM_CLASS(klass)->close_fn = close_range;
}

static void fw_file_range_stream_init(FwFileRangeStream* self) {
  // GObject hands over zeroed memory, and 0 is a valid descriptor, so "none" has to be set
  // explicitly.
  self->fd = -1;
  self->offset = 0;
  self->left = 0;
}

namespace fw {

GInputStream* file_range_stream_new(UniqueFd file, std::uint64_t offset, std::uint64_t length) {
  auto* stream = FW_FILE_RANGE_STREAM(g_object_new(fw_file_range_stream_get_type(), nullptr));
  // Ownership passes from the UniqueFd to the stream here.
  stream->fd = file.release();
  stream->offset = offset;
  stream->left = length;
  return G_INPUT_STREAM(stream);
}

}  // namespace fw
