#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "support/subprocess.hpp"

namespace test {

/// The local GEBCO stand-in (tests/peers/gebco), started for one test process with its own
/// throw-away certificates, and stopped with it.
class GebcoStandIn {
 public:
  GebcoStandIn();
  ~GebcoStandIn();
  GebcoStandIn(const GebcoStandIn&) = delete;
  GebcoStandIn& operator=(const GebcoStandIn&) = delete;

  /// The dataset address that answers in `mode` on the trusted server.
  std::string dataset_url(const std::string& mode) const;
  /// The same dataset on a server whose certificate no trusted CA signed.
  std::string untrusted_dataset_url() const;
  /// The dataset on a port where nothing listens.
  std::string refused_dataset_url() const;
  /// The PEM file of the stand-in's CA.
  const std::string& ca_bundle() const { return ca_bundle_; }

 private:
  std::filesystem::path cert_dir_;
  std::unique_ptr<Subprocess> process_;
  std::uint16_t port_ = 0, untrusted_port_ = 0, refused_port_ = 0;
  std::string ca_bundle_, dataset_path_;
};

/// The stand-in's value at global cell (r, c), recomputed here.
double standin_elevation(std::int64_t r, std::int64_t c);

}  // namespace test
