#pragma once
#include <string>

#include "framework/core/run_event.hpp"

namespace fw {
class App;
}

namespace velmora {

/// Receives every run event; on exit runs the feature modules' exit steps (the encoder is
/// stopped) before the framework's clean-up. A page loaded in the main window stops the encoder
/// as the exit does: the page that started it is gone.
void on_run_event(fw::App& app, fw::RunEvent event, const std::string& window);

}  // namespace velmora
