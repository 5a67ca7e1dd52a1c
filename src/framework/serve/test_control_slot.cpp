/*
 * Keeps one process-wide factory: installing replaces the previous one, and reading gives null
 * until then.
 */
#include "test_control.hpp"

namespace fw {

namespace {
TestControlFactory& slot() {
  static TestControlFactory factory = nullptr;
  return factory;
}
}  // namespace

void install_test_control(TestControlFactory factory) { slot() = factory; }

TestControlFactory installed_test_control() { return slot(); }

}  // namespace fw
