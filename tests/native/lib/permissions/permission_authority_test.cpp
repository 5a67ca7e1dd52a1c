/*
 * Pins the program's resolved permissions: which window label may call which command key, what a
 * refusal says and which scopes belong to the grants. Most cases go through admit, which takes a
 * whole key, a label and a flag telling whether the page is the program's own, and through
 * refusal, which takes the label, namespace and command apart. Later tests read tables() directly
 * and compare counts and key sets, so a change to the grants has to be matched here.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "lib/permissions/permission_authority.hpp"
#include "lib/permissions/resolved_grants.hpp"

namespace {

// The pointer is neither checked nor kept, so the authority has to exist and has to outlive the
// call that returned it.
const velmora::PermissionAuthority& authority() { return *velmora::permission_authority(); }

// One call and whether it is admitted; a refused one must carry the exact ACL text.
struct AdmissionCase {
  const char* ns;
  const char* command;
  const char* label;
  bool admitted;
};

void expect_admissions(const std::vector<AdmissionCase>& cases) {
  for (const auto& c : cases) {
    const std::string key = velmora::command_key(c.ns, c.command);
    SCOPED_TRACE("[" + key + "] from [" + c.label + "]");
    const std::string refusal = "Command " + key + " not allowed by ACL";
    auto admission = authority().admit(key, c.label, true);
    EXPECT_EQ(admission.admitted(), c.admitted);
    // An absent refusal reads as the empty string here, so one comparison covers both outcomes: ""
    // for an admitted call, the full text with the key in it for a refused one.
    EXPECT_EQ(admission.refusal.value_or(""), c.admitted ? "" : refusal);
    // An admission must bring at least one grant and a refusal none.
    EXPECT_EQ(admission.grants.empty(), !c.admitted);
    // The framework asks in pieces; the answer must be the same.
    EXPECT_EQ(authority().refusal(c.label, c.ns, c.command).value_or(""), c.admitted ? "" : refusal);
  }
}

TEST(Admission, WindowsGetTheirOwnGrants) {
  // Many commands appear once for each window with opposite answers. dialog|open is admitted for
  // main and refused for video, so the label has to take part in the lookup.
  expect_admissions({
      {"dialog", "open", "main", true},
      {"dialog", "open", "video", false},
      {"dialog", "save", "main", true},
      {"dialog", "message", "main", true},
      {"dialog", "message", "video", false},
      // "allow-ask" grants `message`; no key for "ask" itself.
      {"dialog", "ask", "main", false},
      {"fs", "read_file", "main", true},
      {"fs", "read_file", "video", true},
      {"fs", "exists", "video", true},
      {"fs", "read_dir", "main", true},
      {"fs", "read_dir", "video", false},
      {"fs", "watch", "video", false},
      {"fs", "write_file", "main", true},
      {"window", "start_dragging", "main", true},
      {"window", "start_dragging", "video", false},
      {"window", "close", "video", false},
      {"window", "set_theme", "video", false},
      {"window", "is_maximized", "video", true},
      {"window", "is_maximized", "main", true},
      {"opener", "open_url", "main", true},
      {"opener", "open_url", "video", false},
      {"shell", "execute", "main", true},
      {"shell", "execute", "video", false},
      {"sql", "execute", "main", true},
      {"sql", "select", "video", false},
      {"sql", "select_batch", "main", true},
      {"sql", "select_batch", "video", false},
      {"app", "version", "video", true},
      {"event", "emit_to", "video", true},
      {"path", "resolve_directory", "video", true},
      // The default set names these scope permissions as if they were commands.
      {"fs", "scope-app-index", "main", true},
      {"fs", "scope-app-recursive", "main", true},
      {"fs", "scope-app-recursive", "video", false},
  });
}

TEST(Admission, CommandsNoWindowHolds) {
  // Crosses both labels with commands that neither of them holds. Main may call shell|execute, yet
  // shell|spawn is refused here, so holding one command of a namespace gives nothing for its
  // neighbours.
  std::vector<AdmissionCase> cases;
  for (const char* label : {"main", "video"}) {
    for (const char* command : {"check", "download", "install", "download_and_install"})
      cases.push_back({"updater", command, label, false});
    for (const char* command : {"open", "spawn", "kill", "stdin_write"}) cases.push_back({"shell", command, label, false});
    for (const char* command : {"create", "set_size", "set_position", "set_title", "set_icon", "set_fullscreen"})
      cases.push_back({"window", command, label, false});
    cases.push_back({"webview", "create_webview", label, false});
    cases.push_back({"webview", "create_webview_window", label, false});
    cases.push_back({"opener", "open_path", label, false});
    cases.push_back({"fs", "size", label, false});
    cases.push_back({"fs", "start_accessing_security_scoped_resource", label, false});
    cases.push_back({"dialog", "confirm", label, false});
  }
  expect_admissions(cases);
}

TEST(Admission, OnlyExactNamesAndLabelsMatch) {
  // Matching is exact and case-sensitive: a trailing space, one letter more or less, or an added
  // "|x" makes a different key. The label "*" is taken literally and does not stand for every
  // window.
  expect_admissions({
      {"nosuch", "version", "main", false},
      {"", "version", "main", false},
      {"Dialog", "open", "main", false},
      {"dialog", "Open", "main", false},
      {"dialog", "open ", "main", false},
      {"dialog", "openx", "main", false},
      {"dialog", "ope", "main", false},
      {"dialog", "open|x", "main", false},
      {"app", "version", "Main", false},
      {"app", "version", "main ", false},
      {"app", "version", "", false},
      {"app", "version", "*", false},
      {"app", "version", "other", false},
  });
}

TEST(Admission, PageFromOutsideTheProgramIsRefusedEverything) {
  for (const char* label : {"main", "video"}) {
    for (const char* key : {"plugin:app|version", "plugin:fs|read_file", "plugin:event|listen"}) {
      SCOPED_TRACE(std::string(key) + " " + label);
      // app|version and fs|read_file are admitted for video in the first table, where the last
      // argument is true. Passing false is what turns the answer into a refusal here.
      auto admission = authority().admit(key, label, false);
      EXPECT_FALSE(admission.admitted());
      EXPECT_EQ(admission.refusal.value_or(""), std::string("Command ") + key + " not allowed by ACL");
      EXPECT_TRUE(admission.grants.empty());
    }
  }
}

TEST(Admission, ShellExecuteCarriesTheSidecarScope) {
  auto admission = authority().admit("plugin:shell|execute", "main", true);
  // The size and the optional are asserted, not just expected, because the steps after them index
  // and dereference both.
  ASSERT_EQ(admission.grants.size(), 1u);
  ASSERT_TRUE(admission.grants[0]->command_scope);
  // The grant carries an id, not the scope itself. The authority turns the id into allow and deny
  // lists, and gives null for an id it does not have, such as 2 below.
  const auto* scope = authority().command_scope(*admission.grants[0]->command_scope);
  ASSERT_NE(scope, nullptr);
  EXPECT_EQ(scope->allow.dump(), R"([{"name":"binaries/ffmpeg","sidecar":true,"args":true}])");
  EXPECT_TRUE(scope->deny.empty());
  EXPECT_EQ(authority().command_scope(2), nullptr);
}

// Keys a window holds, by namespace.
std::map<std::string, std::set<std::string>> keys_of(const std::string& label) {
  std::map<std::string, std::set<std::string>> keys;
  for (const auto& [key, grants] : authority().tables().allowed) {
    for (const auto& grant : grants) {
      // Takes a grant only if its pattern list is exactly this one label. A grant naming both
      // windows together would be missing from the result of either.
      if (grant.window_patterns == std::vector<std::string>{label}) {
        auto bar = key.find('|');
        // For "plugin:fs|read_file" the prefix "plugin:" is 7 characters and the bar stands at
        // index 9, so substr(7, 2) gives "fs" and the rest is "read_file". This relies on keys
        // having that shape. The set keeps a command once, however many grants it has.
        keys[key.substr(7, bar - 7)].insert(key.substr(bar + 1));
      }
    }
  }
  return keys;
}

// Counts grants, not keys: a key with two grants for the label adds 2 here but shows up once in
// keys_of.
std::size_t grant_count(const std::string& label) {
  std::size_t count = 0;
  for (const auto& [key, grants] : authority().tables().allowed)
    for (const auto& grant : grants) count += grant.window_patterns == std::vector<std::string>{label};
  return count;
}

TEST(ResolvedTables, HoldTheResolvedGrantsOfBothWindows) {
  const auto& tables = authority().tables();
  EXPECT_EQ(tables.allowed.size(), 134u);
  EXPECT_EQ(grant_count("main"), 182u);
  EXPECT_EQ(grant_count("video"), 103u);
  std::size_t grants = 0;
  for (const auto& [key, list] : tables.allowed) grants += list.size();
  // 182 and 103 make 285, so the table has no grant whose pattern list is anything but exactly
  // "main" or exactly "video".
  EXPECT_EQ(grants, 285u);
  EXPECT_TRUE(tables.denied.empty());

  // These sizes add up to 103, the same as video's grant count, so no key is granted to video
  // twice.
  const std::map<std::string, std::size_t> video_per_namespace = {
      {"app", 8}, {"event", 4}, {"image", 5}, {"menu", 22}, {"path", 8}, {"resources", 1},
      {"tray", 12}, {"webview", 4}, {"window", 28}, {"fs", 11}};
  auto video = keys_of("video");
  std::map<std::string, std::size_t> video_counts;
  for (const auto& [ns, commands] : video) video_counts[ns] = commands.size();
  EXPECT_EQ(video_counts, video_per_namespace);
  EXPECT_EQ(video["fs"], (std::set<std::string>{"read_file", "read", "open", "read_text_file", "read_text_file_lines",
                                                 "read_text_file_lines_next", "seek", "stat", "lstat", "fstat",
                                                 "exists"}));

  // What main holds beyond the video window's module defaults.
  auto main = keys_of("main");
  // Removes from main what video also holds; erase returning 1 proves that main held it. fs is
  // skipped, so main's file commands stay complete in the list below, including those it shares
  // with video.
  for (const auto& [ns, commands] : video) {
    if (ns == "fs") continue;
    for (const auto& command : commands) {
      EXPECT_EQ(main[ns].erase(command), 1u) << ns << "|" << command;
    }
  }
  // The loop leaves empty sets behind for namespaces such as app. They have to go, or the
  // comparison with main_only would fail on them.
  std::erase_if(main, [](const auto& entry) { return entry.second.empty(); });
  // The 42 keys here and the 92 removed above make 134, the size of the table, so main holds every
  // key in it.
  const std::map<std::string, std::set<std::string>> main_only = {
      {"window", {"close", "minimize", "toggle_maximize", "start_dragging", "set_theme"}},
      {"dialog", {"message", "open", "save"}},
      {"opener", {"open_url", "reveal_item_in_dir"}},
      {"shell", {"execute"}},
      {"sql", {"close", "load", "select", "select_batch", "execute"}},
      {"fs", {"copy_file", "create", "exists", "fstat", "ftruncate", "lstat", "mkdir", "open", "read", "read_dir",
              "read_file", "read_text_file", "read_text_file_lines", "read_text_file_lines_next", "remove", "rename",
              "scope-app-index", "scope-app-recursive", "seek", "stat", "truncate", "unwatch", "watch", "write",
              "write_file", "write_text_file"}},
  };
  EXPECT_EQ(main, main_only);
}

TEST(ResolvedTables, GlobalScopesOfTheFileSystemAndTheOpener) {
  ASSERT_EQ(authority().tables().global_scopes.size(), 2u);
  const auto* fs = authority().global_scope("fs");
  ASSERT_NE(fs, nullptr);
  EXPECT_EQ(fs->allow, fw::Json::parse(R"([
    "$APPCONFIG", "$APPCONFIG/**", "$APPDATA", "$APPDATA/**", "$APPLOCALDATA", "$APPLOCALDATA/**",
    "$APPCACHE", "$APPCACHE/**", "$APPLOG", "$APPLOG/**", "$APPDATA", "$APPDATA/**", "$APPDATA", "$APPDATA/**",
    "$RESOURCE", "$RESOURCE/**", "$DOCUMENT/Velmora3-3DAsset", "$DOCUMENT/Velmora3-3DAsset/**",
    "$APPDATA/projects", "$APPDATA/projects/**", "$APPDATA/projects/*/traces/*/video.mp4"])"));
  EXPECT_TRUE(fs->deny.empty());
  const auto* opener = authority().global_scope("opener");
  ASSERT_NE(opener, nullptr);
  EXPECT_EQ(opener->allow.dump(), R"([{"url":"mailto:*"},{"url":"tel:*"},{"url":"http://*"},{"url":"https://*"}])");
  // shell has a scope on its execute command but no global one, and that is reported as null, not
  // as an empty scope.
  EXPECT_EQ(authority().global_scope("shell"), nullptr);
}

}  // namespace
