#pragma once

namespace fw {

/// What the event loop reports to the application's run-event callback.
enum class RunEvent {
  Ready,          // the loop runs; windows are being created
  PageLoaded,     // a window's page said hello: its first page, or one that replaced another
  ExitRequested,  // the last window closed or exit was asked for; clean-up follows
  Exit,           // the last event: before the framework's clean-up and before any restart
};

}  // namespace fw
