#pragma once
#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace test {

/// A program started with pipes on stdout and stderr, for tests of the real binary.
class Subprocess {
 public:
  Subprocess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {});
  ~Subprocess();
  Subprocess(const Subprocess&) = delete;
  Subprocess& operator=(const Subprocess&) = delete;

  /// Reads stdout until it holds `count` lines or the time runs out; returns what arrived.
  std::vector<std::string> read_lines(std::size_t count, std::chrono::milliseconds timeout);
  void terminate();
  /// Waits for the exit (killing the process after the time-out) and drains both pipes.
  int wait(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }

 private:
  void pump(int timeout_ms);
  int pid_ = -1;
  int out_fd_ = -1, err_fd_ = -1;
  std::string out_, err_;
  bool reaped_ = false;
  int status_ = -1;
};

}  // namespace test
