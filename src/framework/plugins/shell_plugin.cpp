#include "framework/plugins/shell_plugin.hpp"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <optional>

#include "framework/core/app.hpp"
#include "framework/core/arg_reader.hpp"
#include "framework/core/child_process.hpp"
#include "framework/core/error.hpp"
#include "framework/core/utf8.hpp"

namespace fw {

struct ShellPlugin::Running {
  std::mutex mutex;
  std::vector<std::weak_ptr<ChildProcess>> children;

  void add(const std::shared_ptr<ChildProcess>& child) {
    std::scoped_lock lock(mutex);
    std::erase_if(children, [](const auto& weak) { return weak.expired(); });
    children.push_back(child);
  }
  void remove(const std::shared_ptr<ChildProcess>& child) {
    std::scoped_lock lock(mutex);
    std::erase_if(children, [&](const auto& weak) { return weak.expired() || weak.lock() == child; });
  }
};

namespace {

struct ExecuteRequest {
  std::string program;
  std::vector<std::string> args;
  bool sidecar = false;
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
    if (auto sidecar = options->find("sidecar"); sidecar != options->end() && !sidecar->is_null()) {
      if (!sidecar->is_boolean()) args.refuse("options", "`sidecar` must be true or false");
      request.sidecar = sidecar->get<bool>();
    }
    if (auto cwd = options->find("cwd"); cwd != options->end() && !cwd->is_null()) {
      if (!cwd->is_string() || cwd->get_ref<const std::string&>().empty() ||
          cwd->get_ref<const std::string&>().front() != '/')
        args.refuse("options", "`cwd` must be an absolute path");
      request.cwd = cwd->get<std::string>();
    }
  }
  return request;
}

Json optional_number(const std::optional<int>& value) { return value ? Json(*value) : Json(nullptr); }

}  // namespace

ShellPlugin::ShellPlugin(ProgramScope scope) : scope_(std::move(scope)), running_(std::make_shared<Running>()) {}

ShellPlugin::~ShellPlugin() {
  // Tasks are not joined at exit, so the programs they wait for would outlive us.
  std::vector<std::shared_ptr<ChildProcess>> alive;
  {
    std::scoped_lock lock(running_->mutex);
    for (const auto& weak : running_->children)
      if (auto child = weak.lock()) alive.push_back(std::move(child));
  }
  for (const auto& child : alive) child->kill();
}

void ShellPlugin::initialize(App& app) { external_bin_ = app.context().app_config.bundle.external_bin; }

bool ShellPlugin::handle(App& app, const std::string& command, const InvocationPtr& call) {
  if (command != "execute") return false;
  ExecuteRequest request = parse_execute_request(call->args());
  if (auto refusal = scope_.refusal(request.program, request.sidecar, request.args)) throw Error(*refusal);
  if (request.sidecar && std::find(external_bin_.begin(), external_bin_.end(), request.program) == external_bin_.end())
    throw Error("Starting the sidecar " + request.program + " failed: it is not in the bundle's externalBin list");

  // A program may run for a long time: it gets a task, never the event loop.
  app.tasks().spawn([running = running_, request = std::move(request), call] {
    try {
      std::filesystem::path program = request.program;
      if (request.sidecar) {
        try {
          program = resolve_sidecar(program.filename().string());
        } catch (const SpawnError& e) {
          throw Error("Starting the sidecar " + request.program + " failed: " + e.what());
        }
      }
      std::vector<std::string> argv{program.string()};
      argv.insert(argv.end(), request.args.begin(), request.args.end());
      SpawnOptions options;
      options.working_dir = request.cwd;

      OutputCollector collector;
      std::shared_ptr<ChildProcess> child;
      try {
        child = std::make_shared<ChildProcess>(ChildProcess::spawn(argv, collector.output(), options));
      } catch (const SpawnError& e) {
        throw Error("Starting " + request.program + " failed: " + e.what());
      }
      running->add(child);
      child->close_stdin();
      CompletedRun run = collector.wait();
      running->remove(child);

      Json reply = Json::object();
      reply["code"] = optional_number(run.status.code);
      reply["signal"] = optional_number(run.status.signal);
      reply["stdout"] = utf8_lossy(run.stdout_bytes);
      reply["stderr"] = utf8_lossy(run.stderr_bytes);
      call->resolve(std::move(reply));
    } catch (const std::exception& e) {
      call->reject(e.what());
    }
  });
  return true;
}

}  // namespace fw
