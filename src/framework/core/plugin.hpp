#pragma once
#include <string>

#include "invocation.hpp"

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
};

}  // namespace fw
