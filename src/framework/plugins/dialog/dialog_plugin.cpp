/*
 * Turns a page's dialog command into a backend request and, once the answer arrives, records the
 * chosen paths under the calling window's label before resolving the call.
 */
#include "framework/plugins/dialog/dialog_plugin.hpp"

#include "framework/core/app.hpp"
#include "framework/plugins/dialog/dialog_request_args.hpp"

namespace fw {

namespace {

// The program's own file commands may reach what the user picked here.
void record_picks(PickedPaths& picks, const std::string& label, const DialogRequest& request, const Json& answer) {
  if (request.kind == DialogKind::Message) return;
  const bool folder = request.kind == DialogKind::Open && request.directory;
  auto record = [&](const Json& path) {
    // A cancelled dialog answers null, which is not a string and so records nothing.
    if (path.is_string()) picks.record(label, path.get<std::string>(), folder);
  };
  if (answer.is_array())
    for (const auto& path : answer) record(path);
  else
    record(answer);
}

}  // namespace

bool DialogPlugin::handle(App& app, const std::string& command, const InvocationPtr& call) {
  const auto kind = dialog_kind(command);
  if (!kind) return false;
  DialogRequest request = read_dialog_request(*kind, call->args());
  // The request itself is moved to the backend, so the callback keeps a copy to know what was
  // asked.
  const DialogRequest asked = request;
  app.backend().show_dialog(app, call->window(), std::move(request), [&app, call, asked](Json answer) {
    record_picks(app.picked_paths(), call->window_label(), asked, answer);
    call->resolve(std::move(answer));
  });
  return true;
}

}  // namespace fw
