/*
 * Runs a Python script as a local HTTPS server for the update tests. The constructor starts it on
 * a temporary folder and waits for one line of JSON with the ports and the CA bundle; the address
 * functions build on those ports, and write puts files into the folder the script was given as its
 * root.
 */
#include "update_standin.hpp"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "framework/core/util/json.hpp"

namespace test {

UpdateStandIn::UpdateStandIn() {
  // libcurl honours proxy variables; the stand-in is always reached directly.
  ::setenv("no_proxy", "127.0.0.1,localhost", 1);
  ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
  char pattern[] = "/tmp/velmora-updates-XXXXXX";
  if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
  root_ = dir_ / "root";
  std::filesystem::create_directories(root_);
  process_ = std::make_unique<Subprocess>(std::vector<std::string>{
      "/usr/bin/python3", UPDATE_STANDIN_SCRIPT, "--cert-dir", (dir_ / "certs").string(), "--root", root_.string()});
  // Blocks until the ready line arrives or 30 seconds pass, so the ports are known before a test
  // can ask for an address.
  auto lines = process_->read_lines(1, std::chrono::seconds(30));
  if (lines.empty()) {
    // Lets the process end first, so its error output can go into the message.
    process_->wait(std::chrono::seconds(1));
    throw std::runtime_error("the update stand-in did not start: " + process_->err());
  }
  auto ready = fw::Json::parse(lines.front());
  port_ = ready.at("port").get<std::uint16_t>();
  refused_port_ = ready.at("refusedPort").get<std::uint16_t>();
  ca_bundle_ = ready.at("caBundle").get<std::string>();
}

UpdateStandIn::~UpdateStandIn() {
  // The process is stopped before its folder is removed. The error_code overload keeps a failed
  // removal from throwing out of the destructor.
  process_->terminate();
  process_->wait(std::chrono::seconds(5));
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string UpdateStandIn::url(const std::string& route) const {
  return "https://127.0.0.1:" + std::to_string(port_) + "/" + route;
}

// Addresses the port the tests use for connections that must fail.
std::string UpdateStandIn::refused_url(const std::string& route) const {
  return "https://127.0.0.1:" + std::to_string(refused_port_) + "/" + route;
}

void UpdateStandIn::write(const std::string& relative, const std::string& content) const {
  // relative must not begin with a slash, or the path operator would discard root_.
  const auto path = root_ / relative;
  std::filesystem::create_directories(path.parent_path());
  // The temporary stream closes at the end of this statement, so the content is written out before
  // a request can follow.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

void UpdateStandIn::write(const std::string& relative, const std::vector<std::uint8_t>& content) const {
  write(relative, std::string(content.begin(), content.end()));
}

}  // namespace test
