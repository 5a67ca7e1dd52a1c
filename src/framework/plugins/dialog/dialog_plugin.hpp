#pragma once
#include "framework/core/plugin.hpp"

namespace fw {

/// "plugin:dialog|open|save|message": the backend's dialogs over the calling window. Open answers
/// the chosen path (a list with `multiple`), save the chosen path, message true for its OK
/// button and false for its cancel button; a dialog the user cancels answers null. The call
/// answers when the dialog closes; the loop and the other windows go on meanwhile.
class DialogPlugin : public Plugin {
 public:
  std::string name() const override { return "dialog"; }
  bool handle(App& app, const std::string& command, const InvocationPtr& call) override;
};

}  // namespace fw
