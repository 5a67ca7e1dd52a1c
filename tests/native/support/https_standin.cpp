/*
 * Runs a Python script as a child process, learns its port and certificate bundle from the single
 * JSON line it prints, and sends it GET requests over HTTPS. The constructor completes this
 * handshake or throws, so the other methods can rely on port_ and ca_bundle_. The destructor ends
 * the child before it deletes the directory.
 */
#include "support/https_standin.hpp"

#include <stdlib.h>

#include <chrono>
#include <stdexcept>

#include "framework/core/net/https_client.hpp"
#include "framework/core/util/json.hpp"

namespace test {

HttpsStandIn::HttpsStandIn(const std::string& script, const std::vector<std::string>& extra_args) {
  // libcurl honours proxy variables; the stand-in is always reached directly.
  ::setenv("no_proxy", "127.0.0.1,localhost", 1);
  ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
  char pattern[] = "/tmp/velmora-standin-XXXXXX";
  if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
  std::vector<std::string> argv{"/usr/bin/python3", script, "--cert-dir", (dir_ / "certs").string()};
  argv.insert(argv.end(), extra_args.begin(), extra_args.end());
  process_ = std::make_unique<Subprocess>(argv);
  // Ends early when the line arrives or both pipes close; no complete line after 30 s counts as a
  // failed start.
  auto lines = process_->read_lines(1, std::chrono::seconds(30));
  if (lines.empty()) {
    // Kills a child that is still running after a second and drains stderr, so the message below
    // has its full text.
    process_->wait(std::chrono::seconds(1));
    throw std::runtime_error("the stand-in " + script + " did not start: " + process_->err());
  }
  auto ready = fw::Json::parse(lines.front());
  port_ = ready.at("port").get<std::uint16_t>();
  ca_bundle_ = ready.at("caBundle").get<std::string>();
}

HttpsStandIn::~HttpsStandIn() {
  // SIGTERM comes first; wait() turns to SIGKILL after 5 s.
  process_->terminate();
  process_->wait(std::chrono::seconds(5));
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string HttpsStandIn::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

std::string HttpsStandIn::get(const std::string& path) const {
  ::setenv(fw::kExtraCaBundleVariable, ca_bundle_.c_str(), 1);
  std::string body;
  fw::HttpsHandlers handlers{{}, [&](std::string_view chunk) {
                               body.append(chunk);
                               return true;
                             }};
  auto error = fw::https_get(fw::HttpsRequest{url(path), std::chrono::seconds(10)}, handlers);
  if (error) throw std::runtime_error("stand-in control request failed: " + error->text);
  return body;
}

}  // namespace test
