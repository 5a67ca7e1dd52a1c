/*
 * Answers the one command `execute` by reading its arguments into a request, putting that to the
 * program scope and then throwing in either case, so no path here starts a process. Badly shaped
 * arguments are refused before the scope is asked. A command of another name returns false with
 * its arguments unread.
 */
#include "framework/plugins/shell_plugin.hpp"

#include <filesystem>
#include <optional>
#include <vector>

#include "framework/core/bridge/arg_reader.hpp"
#include "framework/core/util/error.hpp"

namespace fw {

namespace {

struct ExecuteRequest {
  std::string program;
  std::vector<std::string> args;
  bool sidecar = false;
  // Unset when the page gave none; otherwise text beginning with "/", with no check that the
  // folder exists.
  std::optional<std::filesystem::path> cwd;
};

ExecuteRequest parse_execute_request(const Json& json) {
  const ArgReader args(json, "execute");
  ExecuteRequest request;
  const Json& program = args.required("program");
  if (!program.is_string()) args.refuse("program", "expected a string");
  request.program = program.get<std::string>();

  if (const Json* list = args.given("args")) {
    if (!list->is_array()) args.refuse("args", "expected an array of strings");
    for (const auto& arg : *list) {
      if (!arg.is_string()) args.refuse("args", "expected an array of strings");
      request.args.push_back(arg.get<std::string>());
    }
  }

  if (const Json* options = args.given("options")) {
    if (!options->is_object()) args.refuse("options", "expected an object");
    // A null member counts as absent, so {"sidecar": null} leaves the flag false.
    if (auto sidecar = options->find("sidecar"); sidecar != options->end() && !sidecar->is_null()) {
      if (!sidecar->is_boolean()) args.refuse("options", "`sidecar` must be true or false");
      request.sidecar = sidecar->get<bool>();
    }
    if (auto cwd = options->find("cwd"); cwd != options->end() && !cwd->is_null()) {
      // The order matters: get_ref needs a string, and front() needs a non-empty one. "/tmp"
      // passes; "tmp" and "" are refused.
      if (!cwd->is_string() || cwd->get_ref<const std::string&>().empty() ||
          cwd->get_ref<const std::string&>().front() != '/')
        args.refuse("options", "`cwd` must be an absolute path");
      request.cwd = cwd->get<std::string>();
    }
  }
  return request;
}

}  // namespace

ShellPlugin::ShellPlugin(ProgramScope scope) : scope_(std::move(scope)) {}

bool ShellPlugin::handle(App&, const std::string& command, const InvocationPtr& call) {
  if (command != "execute") return false;
  ExecuteRequest request = parse_execute_request(call->args());
  if (auto refusal = scope_.refusal(request.program, request.sidecar, request.args)) throw Error(*refusal);
  throw Error(kDisabled);
}

}  // namespace fw
