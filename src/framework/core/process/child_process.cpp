#include "framework/core/process/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <mutex>
#include <system_error>

#include "framework/core/scopes/app_paths.hpp"
#include "framework/core/util/system_error_text.hpp"
#include "framework/core/util/unique_fd.hpp"

extern char** environ;

namespace fw {

namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;
// After a stop, what is still buffered in the pipes is read, but no more than this many chunks
// each: a descendant that keeps writing must not keep the owner waiting.
constexpr int kDrainChunks = 16;

// glibc 2.36 ships <sys/pidfd.h> without C linkage, so the calls go through syscall().
int pidfd_open(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }
int pidfd_send_signal(int pidfd, int sig) {
  return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidfd, sig, nullptr, 0));
}

struct Pipe {
  UniqueFd read_end, write_end;
};

// Both ends close-on-exec and above 2, so a parent without standard descriptors cannot have a
// pipe end land on 0-2, where the child's dup2 onto itself would keep close-on-exec set.
Pipe make_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw SpawnError(system_error_text(errno));
  Pipe pipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
  for (UniqueFd* end : {&pipe.read_end, &pipe.write_end}) {
    if (end->get() > 2) continue;
    int moved = ::fcntl(end->get(), F_DUPFD_CLOEXEC, 3);
    if (moved < 0) throw SpawnError(system_error_text(errno));
    end->reset(moved);
  }
  return pipe;
}

void set_nonblocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attr_);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attr_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attr_;
};

std::vector<std::string> child_environment(const SpawnOptions& options) {
  std::vector<std::string> entries;
  if (!options.clear_env)
    for (char** entry = environ; entry && *entry; ++entry) entries.emplace_back(*entry);
  for (const auto& [name, value] : options.env) {
    std::string prefix = name + "=";
    bool replaced = false;
    for (auto& entry : entries)
      if (entry.compare(0, prefix.size(), prefix) == 0) {
        entry = prefix + value;
        replaced = true;
      }
    if (!replaced) entries.push_back(prefix + value);
  }
  return entries;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  result.reserve(texts.size() + 1);
  for (auto& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

// A write that fails with EPIPE instead of raising SIGPIPE, whatever the process's disposition.
// SIGPIPE for a pipe goes to the writing thread, so blocking it here and taking the pending one
// back leaves the rest of the process untouched.
ssize_t write_without_sigpipe(int fd, const char* data, std::size_t size) {
  sigset_t pipe_only, previous, pending;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  sigemptyset(&pending);
  sigpending(&pending);
  bool already_pending = sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipe_only, &previous);
  ssize_t written = ::write(fd, data, size);
  int saved = errno;
  if (written < 0 && saved == EPIPE && !already_pending) {
    timespec zero{0, 0};
    while (sigtimedwait(&pipe_only, nullptr, &zero) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = saved;
  return written;
}

void report_receiver_failure(const char* what) {
  std::fprintf(stderr, "A child process output receiver failed: %s\n", what);
}

}  // namespace

struct ChildProcess::Shared {
  pid_t pid = 0;
  UniqueFd pidfd;
  UniqueFd wake;  // eventfd: tells the reader to stop waiting for the end of the outputs
  ChildOutput output;

  std::mutex mutex;  // guards the reap against signals: a reaped pid is never signalled
  std::condition_variable ended;
  std::optional<ExitStatus> status;
  std::atomic<bool> reaped{false};
  // Set when the owner went away from inside a receiver: no receiver is called any more.
  std::atomic<bool> abandoned{false};

  std::mutex stdin_mutex;
  UniqueFd stdin_fd;

  bool send(int sig) {
    std::scoped_lock lock(mutex);
    if (reaped) return false;
    pidfd_send_signal(pidfd.get(), sig);
    return true;
  }

  // Reader thread only, once the pidfd reports the exit.
  void reap() {
    {
      std::scoped_lock lock(mutex);
      if (reaped) return;
      siginfo_t info{};
      int result = ::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(pidfd.get()), &info,
                            WEXITED | WNOHANG);
      if (result == 0 && info.si_pid == 0) return;  // not ended after all
      ExitStatus ended_with;
      if (result == 0) {
        if (info.si_code == CLD_EXITED) ended_with.code = info.si_status;
        else ended_with.signal = info.si_status;
      }
      // ECHILD: the system reaped it for us (SIGCHLD ignored); its status is gone.
      status = ended_with;
      reaped = true;
    }
    ended.notify_all();
  }

  template <class F>
  void deliver(F&& call) {
    if (abandoned) return;
    try {
      call();
    } catch (const std::exception& e) {
      report_receiver_failure(e.what());
    } catch (...) {
      report_receiver_failure("unknown exception");
    }
  }

  // One read; closes the pipe at its end. Returns whether bytes arrived.
  bool read_chunk(UniqueFd& fd, const std::function<void(std::string_view)>& receiver, char* buffer) {
    ssize_t count = ::read(fd.get(), buffer, kChunkBytes);
    if (count > 0) {
      if (receiver) deliver([&] { receiver(std::string_view(buffer, static_cast<std::size_t>(count))); });
      return true;
    }
    if (count == 0 || (errno != EINTR && errno != EAGAIN)) fd.reset();
    return false;
  }

  static void read_loop(std::shared_ptr<Shared> self, UniqueFd out, UniqueFd err);
};

void ChildProcess::Shared::read_loop(std::shared_ptr<Shared> self, UniqueFd out, UniqueFd err) {
  std::unique_ptr<char[]> buffer(new char[kChunkBytes]);
  bool stop_requested = false;
  for (;;) {
    if (self->abandoned) {
      // Nobody reads on; the child has been killed and only needs reaping.
      out.reset();
      err.reset();
    }
    if (self->reaped && !out && !err) break;
    pollfd fds[4];
    nfds_t count = 0;
    int out_index = -1, err_index = -1, pid_index = -1;
    if (out) out_index = static_cast<int>(count), fds[count++] = {out.get(), POLLIN, 0};
    if (err) err_index = static_cast<int>(count), fds[count++] = {err.get(), POLLIN, 0};
    if (!self->reaped) pid_index = static_cast<int>(count), fds[count++] = {self->pidfd.get(), POLLIN, 0};
    int wake_index = static_cast<int>(count);
    fds[count++] = {self->wake.get(), POLLIN, 0};
    if (::poll(fds, count, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (out_index >= 0 && fds[out_index].revents) self->read_chunk(out, self->output.on_stdout, buffer.get());
    if (err_index >= 0 && fds[err_index].revents) self->read_chunk(err, self->output.on_stderr, buffer.get());
    if (pid_index >= 0 && fds[pid_index].revents) self->reap();
    if (fds[wake_index].revents) {
      std::uint64_t value;
      [[maybe_unused]] auto ignored = ::read(self->wake.get(), &value, sizeof value);
      stop_requested = true;
    }
    if (stop_requested && self->reaped) break;
  }
  // Whatever the child wrote before it was stopped still reaches the receivers.
  for (int i = 0; i < kDrainChunks && out && self->read_chunk(out, self->output.on_stdout, buffer.get()); ++i) {
  }
  for (int i = 0; i < kDrainChunks && err && self->read_chunk(err, self->output.on_stderr, buffer.get()); ++i) {
  }
  ExitStatus final_status;
  {
    std::scoped_lock lock(self->mutex);
    final_status = self->status.value_or(ExitStatus{});
  }
  if (self->output.on_exit) self->deliver([&] { self->output.on_exit(final_status); });
  // The receivers may hold the last references to what their owner shares with them.
  self->output = ChildOutput{};
}

ChildProcess ChildProcess::spawn(const std::vector<std::string>& argv, ChildOutput output,
                                 const SpawnOptions& options) {
  if (argv.empty() || argv[0].empty()) throw SpawnError("no program was given");
  Pipe in = make_pipe(), out = make_pipe(), err = make_pipe();

  SpawnSetup setup;
  posix_spawn_file_actions_adddup2(&setup.actions_, in.read_end.get(), 0);
  posix_spawn_file_actions_adddup2(&setup.actions_, out.write_end.get(), 1);
  posix_spawn_file_actions_adddup2(&setup.actions_, err.write_end.get(), 2);
  // Descriptors opened without close-on-exec by code that is not ours must not leak either.
  posix_spawn_file_actions_addclosefrom_np(&setup.actions_, 3);
  if (options.working_dir)
    posix_spawn_file_actions_addchdir_np(&setup.actions_, options.working_dir->c_str());
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&setup.attr_, &none);
  // We ignore SIGPIPE; a child such as an encoder writing to a closed pipe must still die of it.
  posix_spawnattr_setsigdefault(&setup.attr_, &all);
  posix_spawnattr_setflags(&setup.attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> args = argv;
  std::vector<std::string> env = child_environment(options);
  auto arg_pointers = pointers(args);
  auto env_pointers = pointers(env);
  pid_t pid = 0;
  int result = ::posix_spawn(&pid, argv[0].c_str(), &setup.actions_, &setup.attr_, arg_pointers.data(),
                             env_pointers.data());
  if (result != 0) throw SpawnError(system_error_text(result));
  in.read_end.reset();
  out.write_end.reset();
  err.write_end.reset();

  auto shared = std::make_shared<Shared>();
  shared->pid = pid;
  shared->pidfd.reset(pidfd_open(pid));
  if (!shared->pidfd) {
    int cause = errno;
    // Nobody else reaps our children, so the pid still names this one.
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    throw SpawnError("watching the started program failed: " + system_error_text(cause));
  }
  shared->wake.reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!shared->wake) {
    int cause = errno;
    pidfd_send_signal(shared->pidfd.get(), SIGKILL);
    ::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(shared->pidfd.get()), nullptr, WEXITED);
    throw SpawnError(system_error_text(cause));
  }
  set_nonblocking(in.write_end.get());
  set_nonblocking(out.read_end.get());
  set_nonblocking(err.read_end.get());
  shared->stdin_fd = std::move(in.write_end);
  shared->output = std::move(output);

  std::thread reader;
  try {
    reader = std::thread(&Shared::read_loop, shared, std::move(out.read_end), std::move(err.read_end));
  } catch (const std::system_error& e) {
    pidfd_send_signal(shared->pidfd.get(), SIGKILL);
    siginfo_t info{};
    ::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(shared->pidfd.get()), &info, WEXITED);
    throw SpawnError(std::string("starting the output reader failed: ") + e.what());
  }
  pthread_setname_np(reader.native_handle(), "child-output");
  return ChildProcess(std::move(shared), std::move(reader));
}

ChildProcess::ChildProcess(std::shared_ptr<Shared> shared, std::thread reader) noexcept
    : shared_(std::move(shared)), reader_(std::move(reader)) {}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept = default;

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    finish();
    shared_ = std::move(other.shared_);
    reader_ = std::move(other.reader_);
  }
  return *this;
}

ChildProcess::~ChildProcess() { finish(); }

bool ChildProcess::on_reader_thread() const { return reader_.get_id() == std::this_thread::get_id(); }

void ChildProcess::finish() noexcept {
  if (!shared_) return;
  if (on_reader_thread()) {
    // Destroyed from one of its own receivers: the reader cannot be joined from itself, so it
    // is left to reap the killed child and end on its own, calling no receiver again.
    shared_->abandoned = true;
    shared_->send(SIGKILL);
    reader_.detach();
  } else {
    stop(kStopGrace);
    std::uint64_t one = 1;
    [[maybe_unused]] auto ignored = ::write(shared_->wake.get(), &one, sizeof one);
    reader_.join();
  }
  close_stdin();
  shared_.reset();
}

pid_t ChildProcess::pid() const { return shared_ ? shared_->pid : 0; }

bool ChildProcess::running() const { return shared_ && !shared_->reaped; }

void ChildProcess::write_stdin(std::string_view bytes) {
  const std::string failed = "Writing to the child's input failed: ";
  if (!shared_) throw Error(failed + "there is no child");
  std::scoped_lock lock(shared_->stdin_mutex);
  if (!shared_->stdin_fd) throw Error(failed + "the input is closed");
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t written = write_without_sigpipe(shared_->stdin_fd.get(), bytes.data() + done, bytes.size() - done);
    if (written >= 0) {
      done += static_cast<std::size_t>(written);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN) throw Error(failed + system_error_text(errno));
    // The pipe is full. An ended child will never empty it, though a descendant might hold it.
    if (shared_->reaped) throw Error(failed + "the child has ended");
    pollfd writable{shared_->stdin_fd.get(), POLLOUT, 0};
    ::poll(&writable, 1, 100);
  }
}

void ChildProcess::close_stdin() {
  if (!shared_) return;
  std::scoped_lock lock(shared_->stdin_mutex);
  shared_->stdin_fd.reset();
}

bool ChildProcess::kill() { return shared_ && shared_->send(SIGKILL); }

bool ChildProcess::terminate() { return shared_ && shared_->send(SIGTERM); }

ExitStatus ChildProcess::wait() {
  if (!shared_) throw Error("Waiting for a child process failed: there is no child");
  if (on_reader_thread()) throw Error("Waiting for a child process failed: called from its own output receiver");
  std::unique_lock lock(shared_->mutex);
  shared_->ended.wait(lock, [&] { return shared_->status.has_value(); });
  return *shared_->status;
}

std::optional<ExitStatus> ChildProcess::wait_for(std::chrono::milliseconds timeout) {
  if (!shared_) throw Error("Waiting for a child process failed: there is no child");
  std::unique_lock lock(shared_->mutex);
  if (shared_->status || on_reader_thread()) return shared_->status;
  if (!shared_->ended.wait_for(lock, timeout, [&] { return shared_->status.has_value(); })) return std::nullopt;
  return shared_->status;
}

ExitStatus ChildProcess::stop(std::chrono::milliseconds grace) {
  if (terminate()) {
    if (auto status = wait_for(grace)) return *status;
    kill();
  }
  return wait();
}

struct OutputCollector::State {
  explicit State(std::size_t kept) : kept(kept) {}
  const std::size_t kept;
  std::mutex mutex;
  std::condition_variable done_changed;
  CompletedRun run;
  bool done = false;

  // Trimmed only once twice the bound is reached, so each byte is moved at most once or twice.
  void append(std::string& bytes, std::string_view chunk) const {
    if (chunk.size() >= kept) {
      bytes.assign(chunk.substr(chunk.size() - kept));
      return;
    }
    bytes.append(chunk);
    if (bytes.size() >= 2 * kept) trim(bytes);
  }
  void trim(std::string& bytes) const {
    if (bytes.size() > kept) bytes.erase(0, bytes.size() - kept);
  }
};

OutputCollector::OutputCollector(std::size_t kept_bytes) : state_(std::make_shared<State>(kept_bytes)) {}

ChildOutput OutputCollector::output() const {
  auto state = state_;
  return ChildOutput{
      [state](std::string_view chunk) {
        std::scoped_lock lock(state->mutex);
        state->append(state->run.stdout_bytes, chunk);
      },
      [state](std::string_view chunk) {
        std::scoped_lock lock(state->mutex);
        state->append(state->run.stderr_bytes, chunk);
      },
      [state](const ExitStatus& status) {
        {
          std::scoped_lock lock(state->mutex);
          state->run.status = status;
          state->done = true;
        }
        state->done_changed.notify_all();
      }};
}

CompletedRun OutputCollector::wait(std::stop_token stop, const std::function<void()>& on_stop) {
  std::unique_lock lock(state_->mutex);
  bool stopped = false;
  while (!state_->done) {
    state_->done_changed.wait_for(lock, std::chrono::milliseconds(50));
    if (!stopped && stop.stop_requested() && !state_->done) {
      stopped = true;
      lock.unlock();
      if (on_stop) on_stop();
      lock.lock();
    }
  }
  state_->trim(state_->run.stdout_bytes);
  state_->trim(state_->run.stderr_bytes);
  return std::move(state_->run);
}

CompletedRun run_to_completion(const std::vector<std::string>& argv, const SpawnOptions& options,
                               std::stop_token stop) {
  OutputCollector collector;
  ChildProcess child = ChildProcess::spawn(argv, collector.output(), options);
  child.close_stdin();
  return collector.wait(stop, [&child] { child.kill(); });
}

std::filesystem::path resolve_sidecar(const std::string& name) { return resolve_sidecar(name, executable_dir()); }

std::filesystem::path resolve_sidecar(const std::string& name, const std::filesystem::path& dir) {
  // Only a plain file name stays in the program's folder.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos)
    throw SpawnError("the sidecar name " + name + " is not a plain file name");
  std::filesystem::path path = dir / name;
  if (::access(path.c_str(), X_OK) != 0) throw SpawnError(system_error_text(errno));
  return path;
}

}  // namespace fw
