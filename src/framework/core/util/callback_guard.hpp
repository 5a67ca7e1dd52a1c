#pragma once
#include <cstdio>
#include <exception>
#include <utility>

namespace fw {

/// Runs `body` and logs whatever it throws with `what` ("Handling a dialog answer"). GLib and GTK
/// call back through C frames: an exception that crossed them would end the program.
template <class F>
void guard_callback(const char* what, F&& body) noexcept {
  try {
    std::forward<F>(body)();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s failed: %s\n", what, e.what());
  } catch (...) {
    std::fprintf(stderr, "%s failed\n", what);
  }
}

}  // namespace fw
