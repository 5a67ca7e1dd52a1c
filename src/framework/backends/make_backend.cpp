#include "framework/backends/make_backend.hpp"

#include "framework/gtk/gtk_backend.hpp"
#include "framework/core/util/error.hpp"
#include "framework/serve/serve_backend.hpp"
#include "framework/serve/test_control.hpp"

namespace fw {

std::unique_ptr<Backend> make_backend(const BackendOptions& options) {
  // The test endpoints exist only where the test host linked them in.
  if (options.test_control && !installed_test_control())
    throw Error("Reading the command line failed: unknown option \"--test-control\"");
  if (options.serve) return std::make_unique<ServeBackend>(options);
  return std::make_unique<GtkBackend>(options);
}

}  // namespace fw
