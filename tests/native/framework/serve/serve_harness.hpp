#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fixture_assets.hpp"
#include "framework/core/app.hpp"
#include "framework/serve/serve_backend.hpp"
#include "soup_test_client.hpp"

namespace test {

/// "plugin:echo|length" answers the length of its "text" argument, "plugin:echo|bytes" `count`
/// bytes (i * 7 each).
class EchoPlugin : public fw::Plugin {
 public:
  std::string name() const override { return "echo"; }
  bool handle(fw::App&, const std::string& command, const fw::InvocationPtr& call) override {
    if (command == "bytes") {
      std::vector<std::uint8_t> bytes(call->args().at("count").get<std::size_t>());
      for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
      call->resolve_bytes(std::move(bytes));
      return true;
    }
    if (command != "length") return false;
    call->resolve(call->args().at("text").get_ref<const std::string&>().size());
    return true;
  }
};

inline fw::AppContext serve_context() {
  fw::AppContext context;
  context.app_config.identifier = "com.example.serve-test";
  fw::WindowConfig main;
  main.title = "Velmora 3";
  context.app_config.windows.push_back(main);
  fw::WindowConfig video;
  video.label = "video";
  video.url = "video.html";
  video.create = false;
  context.app_config.runtime_windows.push_back(video);
  context.asset_table = fixture_assets_asset_table();
  return context;
}

/// An App on the serve backend, with the fixture page. run() runs its loop on the test thread;
/// the body runs on that loop once the server listens, and the App exits after it.
class ServeHarness {
 public:
  /// `plugins` come after the echo plug-in.
  explicit ServeHarness(fw::BackendOptions options = {}, std::vector<std::unique_ptr<fw::Plugin>> plugins = {}) {
    auto backend = std::make_unique<fw::ServeBackend>(options);
    backend_ = backend.get();
    fw::AppBuilder builder;
    builder.plugin(std::make_unique<EchoPlugin>());
    for (auto& plugin : plugins) builder.plugin(std::move(plugin));
    app_ = builder.setup([this](fw::App& app) { app.loop().post([this] { run_body(); }); })
               .build(serve_context(), std::move(backend));
  }

  int run(std::function<void()> body) {
    body_ = std::move(body);
    return app_->run(nullptr);
  }

  fw::App& app() { return *app_; }
  fw::ServeBackend& backend() { return *backend_; }
  std::string token(const std::string& label) const { return *backend_->token(label); }
  std::string cookie(const std::string& label) const { return "velmora-" + label + "=" + token(label); }
  /// The main window's origin; each label has its own port.
  std::string host(const std::string& label = "main") const {
    return "127.0.0.1:" + std::to_string(backend_->port(label));
  }
  std::string url(const std::string& path) const { return "http://" + host() + path; }
  std::string url(const std::string& label, const std::string& path) const { return "http://" + host(label) + path; }
  /// A socket to window `label`'s bridge on its own origin, admitted with that label's cookie as
  /// its page would be.
  test::TestSocket page_socket(test::TestClient& client, const std::string& label) const {
    return test::TestSocket(client, url(label, "/__velmora/ipc?label=" + label), {{"Cookie", cookie(label)}});
  }

  /// Replaces {port} (main's), {video_port}, {main} and {video} (the labels' tokens) in a case's text.
  std::string expand(std::string text) const {
    const std::pair<std::string, std::string> names[] = {{"{port}", std::to_string(backend_->port())},
                                                         {"{video_port}", std::to_string(backend_->port("video"))},
                                                         {"{main}", token("main")},
                                                         {"{video}", token("video")}};
    for (const auto& [name, value] : names)
      for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
        text.replace(at, name.size(), value);
    return text;
  }
  test::Headers expand(const test::Headers& headers) const {
    test::Headers out;
    for (const auto& [name, value] : headers) out.emplace_back(name, expand(value));
    return out;
  }

 private:
  void run_body() {
    try {
      body_();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "the test body threw: " << e.what();
    }
    app_->exit(0);
  }

  fw::ServeBackend* backend_ = nullptr;
  std::unique_ptr<fw::App> app_;
  std::function<void()> body_;
};

}  // namespace test
