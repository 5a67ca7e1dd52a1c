#pragma once
#include "framework/core/plugin.hpp"

namespace fw {

/// "plugin:dialog|open|save|message": the backend's dialogs over the calling window. Open answers
/// the chosen path (a list with `multiple`) and save the chosen path, or null when the user
/// cancels; message answers true for its OK button and false for anything else (its cancel
/// button, Escape, closing it). The call answers when the dialog closes; the loop and the other
/// windows go on meanwhile. Where no dialog can be shown the answer is null.
class DialogPlugin : public Plugin {
 public:
  std::string name() const override { return "dialog"; }
  bool handle(App& app, const std::string& command, const InvocationPtr& call) override;
};

}  // namespace fw
