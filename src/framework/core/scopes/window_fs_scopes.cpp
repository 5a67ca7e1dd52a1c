/*
 * Looks up and sets file scopes by window label under one mutex; a label without its own entry
 * gets the shared fs_scope_.
 */
#include "framework/core/app.hpp"

namespace fw {

FsScope& App::fs_scope(const std::string& window_label) {
  std::scoped_lock lock(window_scopes_mutex_);
  auto found = window_scopes_.find(window_label);
  return found == window_scopes_.end() ? fs_scope_ : *found->second;
}

void App::set_window_fs_scope(const std::string& window_label, std::unique_ptr<FsScope> scope) {
  std::scoped_lock lock(window_scopes_mutex_);
  window_scopes_[window_label] = std::move(scope);
}

}  // namespace fw
