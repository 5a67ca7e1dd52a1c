#pragma once
#include "framework/core/bridge/invocation.hpp"

namespace fw {
class App;
}

namespace velmora {

/// The handler of the program's own commands (names without a plug-in prefix), on the loop
/// thread. Returns false for a name that is not in the managed CommandTable, which the framework
/// rejects as not found. Otherwise the call is answered: with the refusal when the command's
/// admission rule refuses it, else before this returns for a quick command and when its task
/// ends for a task command.
bool app_invoke_handler(fw::App& app, const fw::InvocationPtr& call);

}  // namespace velmora
