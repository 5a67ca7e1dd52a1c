#pragma once
#include "framework/core/run_event.hpp"

namespace fw {
class App;
}

namespace velmora {

/// Receives every run event; on exit runs the feature modules' exit steps (the encoder is
/// stopped) before the framework's clean-up.
void on_run_event(fw::App& app, fw::RunEvent event);

}  // namespace velmora
