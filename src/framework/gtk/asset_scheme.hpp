#pragma once
#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/core/asset_table.hpp"

namespace fw {

/// Answers the page scheme from the embedded asset table: one stable, secure, CORS-enabled origin.
class AssetScheme {
 public:
  /// `table` must outlive this object. A request for `hold_back_path` (tests only) is kept open
  /// for ever, so a test can see the window before its page paints.
  AssetScheme(const AssetTable& table, std::optional<std::string> content_security_policy,
              std::string hold_back_path);
  ~AssetScheme();
  AssetScheme(const AssetScheme&) = delete;
  AssetScheme& operator=(const AssetScheme&) = delete;

  /// Registers the scheme on `context`; call before any view loads.
  void register_on(WebKitWebContext* context);

 private:
  static void on_request(WebKitURISchemeRequest* request, gpointer self);
  void answer(WebKitURISchemeRequest* request);

  const AssetTable& table_;
  std::optional<std::string> content_security_policy_;
  std::string hold_back_path_;
  std::vector<WebKitURISchemeRequest*> held_;  // one reference each
};

}  // namespace fw
