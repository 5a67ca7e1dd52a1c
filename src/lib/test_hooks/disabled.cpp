/*
 * Supplies test hooks that do nothing and a command handler that claims no call.
 */
#include "lib/test_hooks.hpp"

namespace velmora {

void test_hook_in_build_context() {}
void apply_test_context_hooks(fw::AppContext&) {}
void apply_test_backend_hooks(fw::BackendOptions&) {}
bool handle_test_command(fw::App&, const fw::InvocationPtr&) { return false; }

}  // namespace velmora
