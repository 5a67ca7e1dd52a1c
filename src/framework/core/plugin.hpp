#pragma once
#include <functional>
#include <string>

#include "framework/core/bridge/invocation.hpp"

namespace fw {

class App;

/// A plug-in answers the page's "plugin:<name>|<command>" calls.
class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual std::string name() const = 0;
  /// Runs once when the application is built, in registration order; throwing fails the build.
  virtual void initialize(App& app) {}
  /// Loop thread. Takes the call over and returns true, or returns false for a command it lacks.
  /// An exception thrown here rejects the call with its text.
  virtual bool handle(App& app, const std::string& command, const InvocationPtr& call) = 0;
  /// Loop thread, as the program ends, once its windows are closed: lets go of what the plug-in
  /// holds and calls `done` on the loop when it has. The loop runs on meanwhile, for a while
  /// (App::kPluginExitWait) at most.
  virtual void exit(App& app, std::function<void()> done) { done(); }
};

}  // namespace fw
