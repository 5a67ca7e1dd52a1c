/*
 * Spawns a program with its stdout and stderr on pipes and gathers both into strings. One
 * function, pump(), does the reading, and read_lines() and wait() call it in a loop until their
 * condition holds. A pipe's descriptor becomes -1 at end of file, which tells those loops that it
 * has nothing more to give.
 */
#include "support/subprocess.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

extern char** environ;

namespace test {

Subprocess::Subprocess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env) {
  int out[2], err[2];
  // O_CLOEXEC keeps these descriptors out of the child; the copies that dup2 makes at 1 and 2 do
  // not carry the flag and survive the exec.
  if (::pipe2(out, O_CLOEXEC) || ::pipe2(err, O_CLOEXEC)) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  std::map<std::string, std::string> merged;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    auto eq = entry.find('=');
    if (eq != std::string::npos) merged[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [key, value] : env) merged[key] = value;
  std::vector<std::string> env_text;
  for (const auto& [key, value] : merged) env_text.push_back(key + "=" + value);
  // These pointers lead into env_text and argv_copy, so both vectors must be complete before
  // data() is taken and must outlive the spawn.
  std::vector<char*> envp, args;
  for (auto& entry : env_text) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_copy = argv;
  for (auto& arg : argv_copy) args.push_back(arg.data());
  args.push_back(nullptr);
  // posix_spawn does not search PATH, so argv[0] has to be a path.
  int rc = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  out_fd_ = out[0];
  err_fd_ = err[0];
  if (rc != 0) throw std::runtime_error(std::string("spawn failed: ") + std::strerror(rc));
}

Subprocess::~Subprocess() {
  if (!reaped_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (out_fd_ >= 0) ::close(out_fd_);
  if (err_fd_ >= 0) ::close(err_fd_);
}

void Subprocess::pump(int timeout_ms) {
  // poll skips an entry whose descriptor is -1, so a closed pipe does no harm here.
  pollfd fds[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
  if (::poll(fds, 2, timeout_ms) <= 0) return;
  char buffer[4096];
  for (int i = 0; i < 2; ++i) {
    if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
    ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
    if (n > 0) (i == 0 ? out_ : err_).append(buffer, n);
    else {
      ::close(fds[i].fd);
      (i == 0 ? out_fd_ : err_fd_) = -1;
    }
  }
}

std::vector<std::string> Subprocess::read_lines(std::size_t count, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  // Splits the whole of out_ each time, so a later call returns the earlier lines again; an
  // unfinished last line is left out.
  auto lines = [&] {
    std::vector<std::string> result;
    std::size_t start = 0, end;
    while ((end = out_.find('\n', start)) != std::string::npos) {
      result.push_back(out_.substr(start, end - start));
      start = end + 1;
    }
    return result;
  };
  while (lines().size() < count && std::chrono::steady_clock::now() < deadline && (out_fd_ >= 0 || err_fd_ >= 0))
    pump(50);
  return lines();
}

void Subprocess::terminate() {
  if (!reaped_ && pid_ > 0) ::kill(pid_, SIGTERM);
}

int Subprocess::wait(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!reaped_) {
    int status;
    pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      reaped_ = true;
      // A death by signal is reported as shells do: SIGKILL, 9, gives 137.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) ::kill(pid_, SIGKILL);
    // Reading while waiting keeps the child from blocking on a full pipe and so never exiting.
    pump(20);
  }
  while (out_fd_ >= 0 || err_fd_ >= 0) pump(100);
  return status_;
}

}  // namespace test
