#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/subprocess.hpp"

namespace test {

/// One of the HTTPS stand-ins of tests/peers, started with fresh throw-away certificates for one
/// test and stopped with it. The script prints {"port", "caBundle"} once it listens.
class HttpsStandIn {
 public:
  explicit HttpsStandIn(const std::string& script, const std::vector<std::string>& extra_args = {});
  ~HttpsStandIn();
  HttpsStandIn(const HttpsStandIn&) = delete;
  HttpsStandIn& operator=(const HttpsStandIn&) = delete;

  std::string url(const std::string& path) const;
  const std::string& ca_bundle() const { return ca_bundle_; }
  const std::filesystem::path& dir() const { return dir_; }
  /// GET of one of the stand-in's own control addresses; the body.
  std::string get(const std::string& path) const;

 private:
  std::filesystem::path dir_;
  std::unique_ptr<Subprocess> process_;
  std::uint16_t port_ = 0;
  std::string ca_bundle_;
};

}  // namespace test
