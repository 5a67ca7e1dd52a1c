/*
 * Answers three read-only queries about the application from its context, resolving the call at
 * once; any other command returns false and leaves the call unresolved.
 */
#include "framework/plugins/app_plugin.hpp"

#include "framework/core/app.hpp"

namespace fw {

bool AppPlugin::handle(App& app, const std::string& command, const InvocationPtr& call) {
  const auto& context = app.context();
  if (command == "version") {
    call->resolve(context.package_info.version.to_string());
  } else if (command == "name") {
    call->resolve(context.package_info.name);
  } else if (command == "identifier") {
    call->resolve(context.app_config.identifier);
  } else {
    return false;
  }
  return true;
}

}  // namespace fw
