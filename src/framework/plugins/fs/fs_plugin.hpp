#pragma once
#include "framework/core/plugin.hpp"

namespace fw {

/// "plugin:fs|…": files and folders, each path checked against the application's file-system
/// scope before it is touched, and the work done on a task thread.
///
/// A call names its path as `path` (rename: `oldPath`, `newPath`; copy_file: `fromPath`,
/// `toPath`) with `options.baseDir` (rename: `oldPathBaseDir`, `newPathBaseDir`; copy_file:
/// `fromPathBaseDir`, `toPathBaseDir`), a base-directory name such as "AppData" or "Document"
/// that a relative path is joined to. Commands: read_file (bytes), read_text_file,
/// write_file {data: bytes, options.append, options.create}, write_text_file {data: text, …},
/// exists, mkdir {options.recursive}, remove {options.recursive}, rename, copy_file, read_dir,
/// stat, lstat. Bytes travel as JSON arrays of numbers; failures are the system's text.
class FsPlugin : public Plugin {
 public:
  std::string name() const override { return "fs"; }
  bool handle(App& app, const std::string& command, const InvocationPtr& call) override;
};

}  // namespace fw
