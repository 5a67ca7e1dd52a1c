#pragma once
#include "framework/core/plugin.hpp"

namespace fw {

/// "plugin:path|…": the application's folders and path text operations.
///
/// - `resolve_directory` {directory, path?}: the absolute folder of a base-directory name
///   ("AppData", "AppConfig", "Document", … as the fs plug-in takes them), `path` joined to it.
/// - `join` {paths}, `resolve` {paths}, `normalize` {path}, `dirname` {path}, `basename`
///   {path, ext?}, `extname` {path}, `is_absolute` {path}: the text operations with the results
///   the page's usual path module gives ("/" separators; `resolve` starts from the working
///   folder; `extname` keeps the dot).
class PathPlugin : public Plugin {
 public:
  std::string name() const override { return "path"; }
  bool handle(App& app, const std::string& command, const InvocationPtr& call) override;
};

}  // namespace fw
