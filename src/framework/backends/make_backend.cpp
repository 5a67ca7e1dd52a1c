#include "framework/backends/make_backend.hpp"

#include "framework/gtk/gtk_backend.hpp"
#include "framework/serve/serve_backend.hpp"

namespace fw {

std::unique_ptr<Backend> make_backend(const BackendOptions& options) {
  if (options.serve) return std::make_unique<ServeBackend>(options);
  return std::make_unique<GtkBackend>(options);
}

}  // namespace fw
