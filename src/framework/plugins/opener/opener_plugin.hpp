#pragma once
#include <memory>
#include <string>

#include "framework/core/plugin.hpp"
#include "framework/core/scopes/url_scope.hpp"
#include "framework/plugins/opener/system_opener.hpp"

namespace fw {

/// "plugin:opener|…": hands addresses and files to the desktop.
///   open_url {url}               -> null; an address outside the scope fails with
///                                   "Not allowed to open url <url>"
///   reveal_item_in_dir {paths}   -> null once the file manager shows the items (absolute paths
///                                   of existing items the calling window may read: its scope
///                                   or its dialogs' picks; otherwise "forbidden path: <path>")
/// Opening a path with its default application is not offered.
class OpenerPlugin : public Plugin {
 public:
  OpenerPlugin(UrlScope scope, std::unique_ptr<SystemOpener> system);
  /// The desktop's handlers; with `record_to` set (test builds) a log of the calls instead.
  explicit OpenerPlugin(UrlScope scope, const std::string& record_to = {});

  std::string name() const override { return "opener"; }
  bool handle(App& app, const std::string& command, const InvocationPtr& call) override;

 private:
  UrlScope scope_;
  std::unique_ptr<SystemOpener> system_;
};

}  // namespace fw
