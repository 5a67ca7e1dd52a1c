#pragma once
#include <gio/gio.h>

#include <cstdint>

#include "framework/core/util/unique_fd.hpp"

namespace fw {

/// A stream of `length` bytes of `file` from `offset`, read with pread in the engine's own
/// pieces (on a worker thread for its asynchronous reads); it owns the descriptor.
GInputStream* file_range_stream_new(UniqueFd file, std::uint64_t offset, std::uint64_t length);

}  // namespace fw
