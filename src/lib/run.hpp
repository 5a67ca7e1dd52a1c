#pragma once
#include <functional>
#include <memory>

#include "framework/core/backend.hpp"
#include "framework/core/backend_options.hpp"

namespace velmora {

using BackendFactory = std::function<std::unique_ptr<fw::Backend>(const fw::BackendOptions&)>;

/// The whole native start-up; returns the exit status. Any start-up failure writes one line to
/// standard error and ends with status 101, before a window is shown.
int run(int argc, char** argv, const BackendFactory& make_backend);

}  // namespace velmora
