/*
 * Runs a Python HTTPS server as a child process and hands tests the addresses to reach it. The
 * constructor blocks until the child prints one JSON line with its ports, CA bundle and dataset
 * path, which the address methods then combine. The elevation function computes expected cell
 * values without asking the server.
 */
#include "gebco_standin.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "framework/core/util/json.hpp"

namespace test {

GebcoStandIn::GebcoStandIn() {
  // libcurl honours proxy variables; the stand-in is always reached directly.
  ::setenv("no_proxy", "127.0.0.1,localhost", 1);
  ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
  // A writable array, because mkdtemp replaces the X characters in place.
  char pattern[] = "/tmp/velmora-gebco-XXXXXX";
  if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  cert_dir_ = pattern;
  process_ = std::make_unique<Subprocess>(
      std::vector<std::string>{"/usr/bin/python3", GEBCO_STANDIN_SCRIPT, "--cert-dir", cert_dir_.string()});
  auto lines = process_->read_lines(1, std::chrono::seconds(30));
  if (lines.empty()) {
    process_->wait(std::chrono::seconds(1));
    throw std::runtime_error("the GEBCO stand-in did not start: " + process_->err());
  }
  auto ready = fw::Json::parse(lines.front());
  port_ = ready.at("port").get<std::uint16_t>();
  untrusted_port_ = ready.at("untrustedPort").get<std::uint16_t>();
  refused_port_ = ready.at("refusedPort").get<std::uint16_t>();
  ca_bundle_ = ready.at("caBundle").get<std::string>();
  dataset_path_ = ready.at("datasetPath").get<std::string>();
}

// The child must end before its directory is deleted, or it could still be using the files. The
// error_code overload keeps a failed removal from throwing out of the destructor.
GebcoStandIn::~GebcoStandIn() {
  process_->terminate();
  process_->wait(std::chrono::seconds(5));
  std::error_code ignored;
  std::filesystem::remove_all(cert_dir_, ignored);
}

std::string GebcoStandIn::dataset_url(const std::string& mode) const {
  return "https://127.0.0.1:" + std::to_string(port_) + "/" + mode + dataset_path_;
}

std::string GebcoStandIn::untrusted_dataset_url() const {
  return "https://127.0.0.1:" + std::to_string(untrusted_port_) + dataset_path_;
}

std::string GebcoStandIn::refused_dataset_url() const {
  return "https://127.0.0.1:" + std::to_string(refused_port_) + dataset_path_;
}

// A pattern repeating every 1200 cells: a cone in the middle of each tile plus a slight slope.
// Cell (600, 600) gives -4800 + 4200 + 75 - 37 = -562; at (0, 0) the cone is cut off at zero,
// leaving -4800.
double standin_elevation(std::int64_t r, std::int64_t c) {
  std::int64_t dr = r % 1200 - 600, dc = c % 1200 - 600;
  std::int64_t cone = std::max<std::int64_t>(0, 4200 - 7 * (std::abs(dr) + std::abs(dc)));
  return static_cast<double>(-4800 + cone + (r % 1200) / 8 - (c % 1200) / 16);
}

}  // namespace test
