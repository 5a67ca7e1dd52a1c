#pragma once
#include <memory>
#include <string>
#include <vector>

#include "framework/core/app.hpp"
#include "framework/core/backend.hpp"

namespace test {

/// A transport that keeps every batch the host delivered, decoded into items.
class RecordingTransport : public fw::Transport {
 public:
  void deliver(const std::string& batch) override {
    for (auto& item : fw::Json::parse(batch)) items.push_back(std::move(item));
  }
  std::vector<fw::Json> items;
};

/// A backend without a screen: windows exist, each with a connected recording transport.
class RecordingBackend : public fw::Backend {
 public:
  std::string name() const override { return "recording"; }
  void initialize(fw::App&) override { log.push_back("initialize"); }
  void open_window(fw::App& app, const std::shared_ptr<fw::Window>& window) override {
    log.push_back("open " + window->label());
    auto transport = std::make_unique<RecordingTransport>();
    app.handle_page_message(window, transport.get(), R"({"hello":1})");
    transports.push_back(std::move(transport));
  }
  void accept(fw::App&) override { log.push_back("accept"); }
  void close_window(fw::App&, const std::shared_ptr<fw::Window>& window) override {
    log.push_back("close " + window->label());
  }
  void shutdown(fw::App&) override { log.push_back("shutdown"); }

  RecordingTransport& transport(std::size_t index) { return *transports.at(index); }

  std::vector<std::string> log;
  std::vector<std::unique_ptr<RecordingTransport>> transports;
};

}  // namespace test
