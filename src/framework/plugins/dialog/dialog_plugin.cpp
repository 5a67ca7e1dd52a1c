#include "framework/plugins/dialog/dialog_plugin.hpp"

#include "framework/core/app.hpp"
#include "framework/plugins/dialog/dialog_request_args.hpp"

namespace fw {

bool DialogPlugin::handle(App& app, const std::string& command, const InvocationPtr& call) {
  const auto kind = dialog_kind(command);
  if (!kind) return false;
  DialogRequest request = read_dialog_request(*kind, call->args());
  app.backend().show_dialog(app, call->window(), std::move(request),
                            [call](Json answer) { call->resolve(std::move(answer)); });
  return true;
}

}  // namespace fw
