#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/subprocess.hpp"

namespace test {

/// The local update server (tests/peers/updates), started for one test process with fresh
/// certificates; it serves the files tests write under root().
class UpdateStandIn {
 public:
  UpdateStandIn();
  ~UpdateStandIn();
  UpdateStandIn(const UpdateStandIn&) = delete;
  UpdateStandIn& operator=(const UpdateStandIn&) = delete;

  const std::filesystem::path& root() const { return root_; }
  /// https://127.0.0.1:P/<route>
  std::string url(const std::string& route) const;
  /// The same route on a port where nothing listens.
  std::string refused_url(const std::string& route) const;
  const std::string& ca_bundle() const { return ca_bundle_; }
  void write(const std::string& relative, const std::string& content) const;
  void write(const std::string& relative, const std::vector<std::uint8_t>& content) const;

 private:
  std::filesystem::path dir_, root_;
  std::unique_ptr<Subprocess> process_;
  std::uint16_t port_ = 0, refused_port_ = 0;
  std::string ca_bundle_;
};

}  // namespace test
