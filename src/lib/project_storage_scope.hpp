#pragma once
#include <filesystem>

namespace fw {
class App;
}

namespace velmora {

/// Creates `projects` under the application data folder and allows it, in the final form the
/// system reports through a probe folder inside it, to the file-system scope recursively.
/// Returns the folder allowed; throws fw::Error with the failed step's text.
std::filesystem::path allow_project_storage_scope(fw::App& app);

/// Runs once when the loop is ready; a failure is one line on standard error, never fatal.
void setup_hook(fw::App& app);

}  // namespace velmora
