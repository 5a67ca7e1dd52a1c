/*
 * Checks the page's open and reveal requests and hands them to the system opener. Arguments,
 * address scope and paths are examined first, and a failure there leaves as an exception. From
 * then on the outcome comes through the callback, which resolves or rejects the call. A true
 * return therefore means that the command was recognised, not that it has finished.
 */
#include "framework/plugins/opener/opener_plugin.hpp"

#include <sys/stat.h>

#include <cerrno>

#include "framework/core/bridge/arg_reader.hpp"
#include "framework/core/util/error.hpp"
#include "framework/core/scopes/path_confinement.hpp"
#include "framework/core/util/system_error_text.hpp"

namespace fw {

namespace {

std::string read_url(const Json& json) {
  const ArgReader args(json, "open_url");
  const Json* url = args.given("url");
  if (!url) args.refuse_missing("url");
  if (!url->is_string()) args.refuse("url", "expected a string");
  return url->get<std::string>();
}

std::vector<std::filesystem::path> read_paths(App& app, const InvocationPtr& call) {
  const ArgReader args(call->args(), "reveal_item_in_dir");
  const Json* list = args.given("paths");
  if (!list) args.refuse_missing("paths");
  if (!list->is_array() || list->empty()) args.refuse("paths", "expected a list of one or more paths");
  // The whole list is checked before a path is looked up, so one malformed item refuses the
  // request early. The empty test must come before front(), which is undefined on an empty string.
  for (const auto& item : *list) {
    if (!item.is_string() || item.get_ref<const std::string&>().empty() ||
        item.get_ref<const std::string&>().front() != '/')
      args.refuse("paths", "expected absolute paths");
  }
  std::vector<std::filesystem::path> paths;
  for (const auto& item : *list) {
    // Only what the window may reach itself: otherwise the answer tells whether any path exists.
    std::filesystem::path path =
        confine_path(app, call->window_label(), item.get<std::string>(), FsAccess::Read).lexically_normal();
    // The file manager would only show an error window for an item that is not there.
    struct stat info;
    // lstat looks at the entry itself, so a link whose target is gone passes this test.
    if (::lstat(path.c_str(), &info) != 0)
      throw Error("Revealing " + path.string() + " failed: " + system_error_text(errno));
    paths.push_back(std::move(path));
  }
  return paths;
}

// The callback holds its own copy of `call`, since the opener may answer long after the handler
// has returned.
SystemOpener::Done answer(const InvocationPtr& call) {
  return [call](std::optional<std::string> error) {
    if (error)
      call->reject(*error);
    else
      call->resolve(nullptr);
  };
}

}  // namespace

OpenerPlugin::OpenerPlugin(UrlScope scope, std::unique_ptr<SystemOpener> system)
    : scope_(std::move(scope)), system_(std::move(system)) {}

OpenerPlugin::OpenerPlugin(UrlScope scope, const std::string& record_to)
    : OpenerPlugin(std::move(scope), record_to.empty() ? make_desktop_opener() : make_logging_opener(record_to)) {}

bool OpenerPlugin::handle(App& app, const std::string& command, const InvocationPtr& call) {
  if (command == "open_url") {
    const std::string url = read_url(call->args());
    // A refused address throws here and so does not reach the opener.
    scope_.check(url);
    system_->open_url(url, answer(call));
  } else if (command == "reveal_item_in_dir") {
    // One unusable path throws out of read_paths, so nothing is revealed, not even the good paths
    // before it.
    system_->reveal_items(read_paths(app, call), answer(call));
  } else {
    return false;
  }
  return true;
}

}  // namespace fw
