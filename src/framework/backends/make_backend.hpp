#pragma once
#include <memory>

#include "framework/core/backend.hpp"
#include "framework/core/backend_options.hpp"

namespace fw {

/// The loopback server for `--serve`, the desktop windows otherwise.
std::unique_ptr<Backend> make_backend(const BackendOptions& options);

}  // namespace fw
