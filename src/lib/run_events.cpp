#include "lib/run_events.hpp"

#include "framework/core/app.hpp"
#include "lib/program_modules.hpp"

namespace velmora {

void on_run_event(fw::App& app, fw::RunEvent event) {
  if (event == fw::RunEvent::Exit) exit_program_modules(app);
}

}  // namespace velmora
