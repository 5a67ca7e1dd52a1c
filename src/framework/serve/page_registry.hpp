#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/window_config.hpp"

namespace fw {

/// A window label the loopback server answers for, with the secret its page proves itself by.
struct PageLabel {
  std::string label;
  std::string token;
  std::string page_path;  // "/index.html": the window's page as a URL path
  std::string cookie_name;  // "velmora-<label>"
  std::uint16_t port = 0;   // the label's own loopback port (its origin); 0 until it listens
  bool token_spent = false; // its first load set the cookie: the token admits nothing more
};

/// Every label the server knows, in announcement order: "main" first, then the others as
/// configured. Tokens are made once, when the registry is built.
class PageRegistry {
 public:
  PageRegistry() = default;
  /// Windows and runtime windows of the configuration; a label listed twice counts once.
  /// Throws Error when no token can be made.
  PageRegistry(const std::vector<WindowConfig>& windows, const std::vector<WindowConfig>& runtime_windows);

  const std::vector<PageLabel>& labels() const { return labels_; }
  const PageLabel* find(std::string_view label) const;
  /// The label whose token `token` is, or nullptr.
  const PageLabel* by_token(std::string_view token) const;
  /// The label served on `port`, or nullptr.
  const PageLabel* by_port(std::uint16_t port) const;
  void set_port(std::string_view label, std::uint16_t port);
  void spend_token(std::string_view label);

 private:
  std::vector<PageLabel> labels_;
};

}  // namespace fw
