#pragma once
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "framework/core/util/error.hpp"

namespace fw {

/// How a child ended: its exit code, or the signal that ended it. Both are empty only when
/// someone else reaped the child (SIGCHLD ignored by the process), so its status was lost.
struct ExitStatus {
  std::optional<int> code;
  std::optional<int> signal;
  bool success() const { return code == 0; }
  bool operator==(const ExitStatus&) const = default;
};

/// Where a child starts and what environment it gets; by default ours, in our working folder.
struct SpawnOptions {
  std::optional<std::filesystem::path> working_dir;
  /// Set in the inherited environment (or in the empty one, with `clear_env`).
  std::map<std::string, std::string> env;
  bool clear_env = false;
};

/// Receivers of a child's output; any may be empty. They run on the child's reader thread, one
/// at a time. Chunks are bytes as read from the pipe, not split into lines. `on_exit` is the
/// last call and is made exactly once: after the child has been reaped and both outputs have
/// ended, or when its ChildProcess is destroyed. A receiver must not destroy its ChildProcess
/// while holding a lock that another receiver takes.
struct ChildOutput {
  std::function<void(std::string_view chunk)> on_stdout;
  std::function<void(std::string_view chunk)> on_stderr;
  std::function<void(const ExitStatus&)> on_exit;
};

/// A program that could not be started. `what()` is the bare cause, usually the system's text
/// ("No such file or directory (os error 2)"), so callers can put their own step before it.
class SpawnError : public Error {
 public:
  using Error::Error;
};

/// One started program with three pipes. It is started from an argument vector, never through
/// a shell. Only its standard input, output and error reach it: every other descriptor of ours
/// is closed in the child, which also starts with no blocked signals and default dispositions
/// (SIGPIPE included). A reader thread delivers output as it arrives and reaps the child as soon
/// as it ends, whether or not anyone waits; once reaped, the child is never signalled again.
/// Every method is safe from any thread. Move-only; destroying a running child stops it
/// (SIGTERM, a grace period, then SIGKILL) and reaps it.
class ChildProcess {
 public:
  /// The grace the destructor gives a child between SIGTERM and SIGKILL.
  static constexpr std::chrono::milliseconds kStopGrace{500};

  /// Starts `argv[0]` (a path; PATH is never searched) with `argv` as its arguments. Throws
  /// SpawnError when it cannot be started; nothing is left running then.
  static ChildProcess spawn(const std::vector<std::string>& argv, ChildOutput output = {},
                            const SpawnOptions& options = {});

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  /// The child's process id as started; it may belong to another process once this one is reaped.
  pid_t pid() const;
  /// False once the child has been reaped.
  bool running() const;

  /// Writes all of `bytes` to the child's standard input, waiting while the pipe is full. Throws
  /// Error "Writing to the child's input failed: <cause>" when the input is closed, the child
  /// has ended or the pipe is broken.
  void write_stdin(std::string_view bytes);
  /// The child then reads end of file. Idempotent.
  void close_stdin();

  /// SIGKILL / SIGTERM. False, and nothing sent, once the child has been reaped.
  bool kill();
  bool terminate();

  /// Blocks until the child has ended. Throws Error when called from one of its own receivers,
  /// which would wait for itself.
  ExitStatus wait();
  /// The status once the child has ended, or nothing when `timeout` passes first.
  std::optional<ExitStatus> wait_for(std::chrono::milliseconds timeout);
  /// SIGTERM, up to `grace` for the child to end, then SIGKILL; returns once it is reaped.
  ExitStatus stop(std::chrono::milliseconds grace);

 private:
  struct Shared;
  ChildProcess(std::shared_ptr<Shared> shared, std::thread reader) noexcept;
  void finish() noexcept;
  bool on_reader_thread() const;

  std::shared_ptr<Shared> shared_;
  std::thread reader_;
};

/// What a finished child left: its status and its standard output and error, as bytes (each
/// the last OutputCollector::kKeptBytes of it when it wrote more).
struct CompletedRun {
  ExitStatus status;
  std::string stdout_bytes;
  std::string stderr_bytes;
};

/// Gathers a child's output. Give `output()` to ChildProcess::spawn, then `wait()`. Of each
/// stream only the last `kept_bytes` are kept; the rest is still read, so the child never
/// blocks on a full pipe, and dropped.
class OutputCollector {
 public:
  static constexpr std::size_t kKeptBytes = std::size_t{16} << 20;

  explicit OutputCollector(std::size_t kept_bytes = kKeptBytes);
  ChildOutput output() const;
  /// Blocks until the child's last output call, then hands over what was gathered (once). When
  /// `stop` is requested first, `on_stop` runs once (it ends the child) and the wait goes on.
  CompletedRun wait(std::stop_token stop = {}, const std::function<void()>& on_stop = {});

 private:
  struct State;
  std::shared_ptr<State> state_;
};

/// Runs a short command to its end, its standard input closed at once. Throws SpawnError with
/// the launch failure's text. Waits for the end of both outputs, so a command whose background
/// descendants keep them open keeps this waiting too. A requested `stop` kills the command.
CompletedRun run_to_completion(const std::vector<std::string>& argv, const SpawnOptions& options = {},
                               std::stop_token stop = {});

/// The program `name` shipped beside ours (in executable_dir(), or in `dir`). Throws SpawnError
/// with the system's text when it is missing or not executable, and for a name that is not a
/// plain file name.
std::filesystem::path resolve_sidecar(const std::string& name);
std::filesystem::path resolve_sidecar(const std::string& name, const std::filesystem::path& dir);

}  // namespace fw
