#pragma once
#include <string>

#include "framework/core/app_context.hpp"
#include "framework/core/backend_options.hpp"
#include "framework/core/bridge/invocation.hpp"

namespace fw {
class App;
}

namespace velmora {

/// Hooks that exist only in the test host; the program itself links the empty versions.
/// Throws inside the configuration builder when a test asks for it.
void test_hook_in_build_context();
/// Replaces what a test must set in the built configuration: the update key it signs with.
void apply_test_context_hooks(fw::AppContext& context);
/// Adds what a test asks of the backend (a held-back page, a script to run).
void apply_test_backend_hooks(fw::BackendOptions& options);
/// Test-only commands; false for any other name.
bool handle_test_command(fw::App& app, const fw::InvocationPtr& call);

}  // namespace velmora
