#pragma once
#include <optional>
#include <string>
#include <vector>

namespace fw {

/// One program a page may run: a sidecar shipped beside the program, named "binaries/<file>", or
/// a program named by its absolute path.
struct ProgramGrant {
  std::string name;
  bool sidecar = false;
  /// Nothing: any arguments; otherwise exactly these, in this order.
  std::optional<std::vector<std::string>> args;
};

/// The programs the process plug-in may start for a page. Read-only once built.
class ProgramScope {
 public:
  /// Allows nothing.
  ProgramScope() = default;
  /// Throws Error for a grant that names no program, or a non-sidecar one without an absolute path.
  explicit ProgramScope(std::vector<ProgramGrant> allow);

  /// The refusal text for starting `program` with `args`, or nothing when a grant admits it. The
  /// name is compared byte for byte, and a sidecar grant admits only sidecar requests.
  std::optional<std::string> refusal(const std::string& program, bool sidecar,
                                     const std::vector<std::string>& args) const;
  const std::vector<ProgramGrant>& grants() const { return grants_; }

 private:
  std::vector<ProgramGrant> grants_;
};

}  // namespace fw
