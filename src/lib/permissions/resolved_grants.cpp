#include "lib/permissions/resolved_grants.hpp"

#include <vector>

namespace velmora {

namespace {

using Commands = std::vector<const char*>;

// One permission as a window holds it: the commands of one namespace it grants. A command granted
// by several permissions gets one grant per permission; admission treats them alike.
struct HeldPermission {
  const char* ns;
  Commands commands;
  std::optional<std::uint32_t> command_scope = std::nullopt;
};

// The framework's default set: the nine module defaults, held by every window.
const std::vector<HeldPermission> kModuleDefaults = {
    {"path", {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename", "is_absolute"}},
    {"event", {"listen", "unlisten", "emit", "emit_to"}},
    {"window",
     {"get_all_windows", "scale_factor", "inner_position", "outer_position", "inner_size", "outer_size",
      "is_fullscreen", "is_minimized", "is_maximized", "is_focused", "is_decorated", "is_resizable", "is_maximizable",
      "is_minimizable", "is_closable", "is_visible", "is_enabled", "title", "current_monitor", "primary_monitor",
      "monitor_from_point", "available_monitors", "cursor_position", "theme", "is_always_on_top", "activity_name",
      "scene_identifier", "internal_toggle_maximize"}},
    {"webview", {"get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"}},
    {"app",
     {"version", "name", "framework_version", "identifier", "bundle_type", "register_listener", "remove_listener",
      "supports_multiple_windows"}},
    {"image", {"new", "from_bytes", "from_path", "rgba", "size"}},
    {"resources", {"close"}},
    {"menu",
     {"new", "append", "prepend", "insert", "remove", "remove_at", "items", "get", "popup", "create_default",
      "set_as_app_menu", "set_as_window_menu", "text", "set_text", "is_enabled", "set_enabled", "set_accelerator",
      "set_as_windows_menu_for_nsapp", "set_as_help_menu_for_nsapp", "is_checked", "set_checked", "set_icon"}},
    {"tray",
     {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title", "set_visible",
      "set_temp_dir_path", "set_icon_as_template", "set_icon_with_as_template", "set_show_menu_on_left_click"}},
};

// The file-system sets by their commands. "scope-app-index" and "scope-app-recursive" are scope
// permission names the default set lists among its commands; no command answers to them.
const Commands kFsCreateAppDirs = {"mkdir", "scope-app-index"};
const Commands kFsReadAppDirsRecursive = {
    "read_dir", "read_file", "read_text_file", "read_text_file_lines", "read_text_file_lines_next", "exists",
    "scope-app-recursive"};
const Commands kFsReadAll = {"read_dir", "read_file", "read", "open", "read_text_file", "read_text_file_lines",
                             "read_text_file_lines_next", "seek", "stat", "lstat", "fstat", "exists", "watch",
                             "unwatch"};
const Commands kFsWriteAll = {"mkdir", "create", "copy_file", "remove", "rename",
                              "truncate", "ftruncate", "write", "write_file", "write_text_file"};
const Commands kFsReadFiles = {"read_file", "read", "open", "read_text_file", "read_text_file_lines",
                               "read_text_file_lines_next", "seek", "stat", "lstat", "fstat", "exists"};
const Commands kFsReadDirs = {"read_dir", "stat", "lstat", "fstat", "exists"};

// Beyond the defaults, the main window holds the whole application's tools. Full reading and
// writing reach it twice: directly and paired with the data folder's recursive scope.
const std::vector<HeldPermission> kMainOnly = {
    {"window", {"close"}},
    {"window", {"minimize"}},
    {"window", {"toggle_maximize"}},
    {"window", {"start_dragging"}},
    {"window", {"set_theme"}},
    {"window", {"is_maximized"}},
    {"dialog", {"message"}},
    {"dialog", {"save"}},
    {"dialog", {"open"}},
    {"opener", {"open_url"}},
    {"opener", {"reveal_item_in_dir"}},
    {"opener", {}},  // the default addresses: a scope, no command
    {"shell", {"execute"}, kSidecarCommandScope},
    {"sql", {"close"}},
    {"sql", {"load"}},
    {"sql", {"select"}},
    {"sql", {"select_batch"}},  // held with select: the same selects, sent together
    {"sql", {"execute"}},
    {"fs", kFsCreateAppDirs},
    {"fs", kFsReadAppDirsRecursive},
    {"fs", {}},  // the platform's web-view data denials carry nothing here
    {"fs", kFsReadAll},
    {"fs", kFsWriteAll},
    {"fs", kFsReadAll},
    {"fs", kFsWriteAll},
    {"fs", kFsReadFiles},
    {"fs", kFsReadDirs},
};

// The video window only plays a recorded dive video from the project storage.
const std::vector<HeldPermission> kVideoOnly = {
    {"fs", kFsReadFiles},
};

void grant(ResolvedTables& tables, const char* window, const std::vector<HeldPermission>& held) {
  for (const auto& permission : held) {
    for (const char* command : permission.commands) {
      CommandGrant g;
      g.window_patterns = {window};
      g.command_scope = permission.command_scope;
      tables.allowed[std::string("plugin:") + permission.ns + "|" + command].push_back(std::move(g));
    }
  }
}

fw::Json path_entries() {
  return fw::Json::array({
      "$APPCONFIG", "$APPCONFIG/**", "$APPDATA", "$APPDATA/**", "$APPLOCALDATA", "$APPLOCALDATA/**",
      "$APPCACHE", "$APPCACHE/**", "$APPLOG", "$APPLOG/**", "$APPDATA", "$APPDATA/**", "$APPDATA",
      "$APPDATA/**", "$RESOURCE", "$RESOURCE/**", "$DOCUMENT/Velmora3-3DAsset", "$DOCUMENT/Velmora3-3DAsset/**",
      "$APPDATA/projects", "$APPDATA/projects/**", "$APPDATA/projects/*/traces/*/video.mp4",
  });
}

}  // namespace

fw::Json video_window_read_entries() { return fw::Json::array({"$APPDATA/projects/*/traces/*/**"}); }

ResolvedTables resolved_tables() {
  ResolvedTables tables;
  for (const char* window : {"main", "video"}) grant(tables, window, kModuleDefaults);
  grant(tables, "main", kMainOnly);
  grant(tables, "video", kVideoOnly);

  tables.command_scopes[kSidecarCommandScope].allow =
      fw::Json::array({fw::Json{{"name", "binaries/ffmpeg"}, {"sidecar", true}, {"args", true}}});

  tables.global_scopes["fs"].allow = path_entries();
  auto& urls = tables.global_scopes["opener"].allow;
  for (const char* pattern : {"mailto:*", "tel:*", "http://*", "https://*"}) urls.push_back(fw::Json{{"url", pattern}});
  return tables;
}

}  // namespace velmora
