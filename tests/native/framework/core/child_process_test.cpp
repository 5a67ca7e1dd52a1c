/*
 * Runs real programs through the child process wrapper and checks what reaches them, what comes
 * back and how they end. Output and the exit status arrive through receiver callbacks on another
 * thread, so the tests gather them under a lock in a Watch, or let an OutputCollector do it and
 * wait for the finished run. Several tests then ask the system itself, through waitpid and /proc,
 * whether the child was reaped. The last part covers finding a helper program beside the
 * executable and turning ill-formed UTF-8 into readable text. It needs Linux, common shell tools
 * and an ffmpeg next to the test binary.
 */
#include "framework/core/process/child_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/scopes/app_paths.hpp"
#include "framework/core/util/unique_fd.hpp"
#include "framework/core/util/utf8.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A child that survives both "q" on its input and SIGTERM; only SIGKILL ends it.
const std::vector<std::string> kStubbornChild = {"/bin/sh", "-c", "trap '' TERM; while :; do sleep 0.1; done"};

// Children of this process the system still holds as zombies.
std::vector<pid_t> zombie_children() {
  std::vector<pid_t> zombies;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // A process may end between the listing and this read, and some entries have no such file;
    // both are skipped.
    if (!std::getline(stat, line)) continue;
    // "pid (command) state ppid ...": the command may itself hold spaces and parentheses.
    auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    // The line starts with the pid, and stoi stops at the space after it.
    if (state == 'Z' && parent == ::getpid()) zombies.push_back(std::stoi(line));
  }
  return zombies;
}

// Only valid for a child this test knows has been reaped: on a zombie it would reap it itself.
bool no_longer_our_child(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == -1 && errno == ECHILD; }

// Polls every 10 ms, for conditions that nothing signals. The condition runs on the calling thread
// and may be called many times, so it must not have side effects that add up.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5s) {
  auto until = Clock::now() + limit;
  while (Clock::now() < until) {
    if (condition()) return true;
    std::this_thread::sleep_for(10ms);
  }
  // One last look, so that a condition that came true during the final sleep still counts.
  return condition();
}

// Treats NUL as a terminator, not a separator: "a\0\0" gives "a" and an empty field, and bytes
// after the last NUL are dropped.
std::vector<std::string> split_nul(const std::string& bytes) {
  std::vector<std::string> fields;
  std::string field;
  for (char c : bytes) {
    if (c == '\0') fields.push_back(std::exchange(field, {}));
    else field += c;
  }
  return fields;
}

// Collects output and lets a test wait for a text to show up while the child still runs.
struct Watch {
  // Guards the fields below, which the receivers write from the reader thread.
  std::mutex mutex;
  std::condition_variable changed;
  std::string out, err;
  std::optional<fw::ExitStatus> exit;

  // The callbacks hold a pointer to this Watch, so it must outlive the child's last receiver call.
  // The tests declare it before the child, which makes the child go first.
  fw::ChildOutput output() {
    return {[this](std::string_view chunk) { update([&] { out.append(chunk); }); },
            [this](std::string_view chunk) { update([&] { err.append(chunk); }); },
            [this](const fw::ExitStatus& status) { update([&] { exit = status; }); }};
  }
  template <class F>
  void update(F&& f) {
    {
      std::scoped_lock lock(mutex);
      f();
    }
    // Notified after the lock is released, so a woken test need not wait for the mutex again.
    changed.notify_all();
  }
  // The condition runs with the mutex held, so it may read the fields directly but must not lock
  // the mutex itself. On a timeout the result is whatever the condition gives at that moment.
  bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5s) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, limit, condition);
  }
};

TEST(ChildProcessArguments, ReachTheChildUnchanged) {
  const std::vector<std::string> args = {"two words", "it's", "\"quoted\"", "", "$HOME", "*", "back\\slash",
                                         "line\nbreak", "; echo injected", "-n", "%s", "\xC3\xBCml\xC3\xA4ut"};
  // printf repeats its format for every further argument and turns the backslash and zero into a
  // NUL byte. Each argument thus comes back as one terminated field, even the empty one and the
  // one with a line break.
  std::vector<std::string> argv = {"/usr/bin/printf", std::string("%s\\0")};
  argv.insert(argv.end(), args.begin(), args.end());
  auto run = fw::run_to_completion(argv);
  EXPECT_EQ(run.status, (fw::ExitStatus{0, std::nullopt}));
  EXPECT_EQ(split_nul(run.stdout_bytes), args);
}

TEST(ChildProcessStdin, BytesWrittenReachTheChild) {
  std::string large(4 * 1024 * 1024, '\0');  // far beyond both pipe buffers: only concurrent reading gets it through
  // Since 7 and 256 share no factor, every run of 256 bytes holds each value once, so lost or
  // shifted blocks show up.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 % 256);
  const struct {
    const char* name;
    // Built with an explicit length where it holds a NUL, as the literal would otherwise end
    // there.
    std::string bytes;
  } cases[] = {{"text with a NUL", std::string("q\n\0after\xFF", 10)}, {"4 MiB", large}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fw::OutputCollector collector;
    auto child = fw::ChildProcess::spawn({"/bin/cat"}, collector.output());
    child.write_stdin(c.bytes);
    // cat ends only at the end of its input; without this the wait below would not return.
    child.close_stdin();
    auto run = collector.wait();
    EXPECT_EQ(run.status.code, 0);
    EXPECT_EQ(run.stdout_bytes.size(), c.bytes.size());
    // Compared as a bool so that a mismatch does not print 4 MiB.
    EXPECT_TRUE(run.stdout_bytes == c.bytes);
  }
}

TEST(ChildProcessStdin, WritesFailWithATextOnceTheInputIsGone) {
  // SIGPIPE keeps its default here: a write that raised it would end the whole test binary.
  ASSERT_EQ(::signal(SIGPIPE, SIG_DFL), SIG_DFL);
  auto closed = fw::ChildProcess::spawn({"/bin/cat"});
  closed.close_stdin();
  auto ended = fw::ChildProcess::spawn({"/bin/true"});
  // Waiting first makes sure the reading end is gone. While cat-like readers live, or before the
  // program exits, a small write could simply land in the pipe buffer.
  ended.wait();
  const struct {
    const char* name;
    // Refers to the handles above, which therefore have to outlive the table.
    fw::ChildProcess& child;
    const char* error;
  } cases[] = {{"closed input", closed, "Writing to the child's input failed: the input is closed"},
               {"ended child", ended, "Writing to the child's input failed: Broken pipe (os error 32)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.child.write_stdin("q");
      ADD_FAILURE() << "written";
    } catch (const fw::Error& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
}

TEST(ChildProcessOutput, ChunksArriveWhileTheChildRuns) {
  // The encoder pattern: output is read while the child runs, and input is written in answer.
  Watch watch;
  // The script stops at read until a line arrives, so "ready" can be seen only if output is
  // delivered before the child ends. The differing stream and the exit code 4 show that each
  // result takes its own path.
  auto child = fw::ChildProcess::spawn({"/bin/sh", "-c", "echo ready; read line; echo \"got $line\" >&2; exit 4"},
                                       watch.output());
  ASSERT_TRUE(watch.wait_until([&] { return watch.out == "ready\n"; }));
  EXPECT_TRUE(child.running());
  // The newline is what lets the shell's read finish.
  child.write_stdin("q\n");
  // The exit report comes after the output, so err is complete and can be read below without the
  // lock.
  ASSERT_TRUE(watch.wait_until([&] { return watch.exit.has_value(); }));
  EXPECT_EQ(watch.err, "got q\n");
  EXPECT_EQ(*watch.exit, (fw::ExitStatus{4, std::nullopt}));
  EXPECT_EQ(child.wait(), *watch.exit);
}

TEST(ChildProcessStop, AChildIgnoringQAndTermIsKilledWithinABound) {
  Watch watch;
  auto child = fw::ChildProcess::spawn(kStubbornChild, watch.output());
  child.write_stdin("q");
  // Besides showing that "q" has no effect, the pause gives the shell time to install its trap; a
  // SIGTERM sent earlier would end it.
  EXPECT_FALSE(child.wait_for(300ms));
  // True says that the signal was sent, not that the child obeyed it.
  EXPECT_TRUE(child.terminate());
  EXPECT_FALSE(child.wait_for(300ms)) << "the child was meant to ignore SIGTERM";
  auto killed_at = Clock::now();
  EXPECT_TRUE(child.kill());
  auto status = child.wait_for(5s);
  ASSERT_TRUE(status);
  EXPECT_LT(Clock::now() - killed_at, 2s);
  // A child ended by a signal has no exit code, only the signal number.
  EXPECT_EQ(*status, (fw::ExitStatus{std::nullopt, SIGKILL}));
  EXPECT_FALSE(child.running());
  // Reaped: from now on the pid may be someone else's, so nothing is sent to it.
  EXPECT_FALSE(child.kill());
  EXPECT_FALSE(child.terminate());
  EXPECT_TRUE(no_longer_our_child(child.pid()));
}

TEST(ChildProcessReaping, EveryChildIsReapedWithoutAnyoneWaiting) {
  auto child = fw::ChildProcess::spawn({"/bin/true"});
  // Polls running() and does not call wait(), so the reaping has to happen without help from the
  // test.
  ASSERT_TRUE(eventually([&] { return !child.running(); }));
  EXPECT_TRUE(no_longer_our_child(child.pid()));
  EXPECT_TRUE(zombie_children().empty());
  // The status is kept after reaping, so a late wait still gets it.
  EXPECT_EQ(child.wait(), (fw::ExitStatus{0, std::nullopt}));
}

TEST(ChildProcessReaping, DestroyingARunningChildStopsAndReapsIt) {
  const struct {
    const char* name;
    std::vector<std::string> argv;
    // The signal expected to end the child: SIGTERM is enough for sleep, while the stubborn one
    // must be brought down with SIGKILL.
    int ended_by;
  } cases[] = {{"obeys SIGTERM", {"/bin/sleep", "30"}, SIGTERM}, {"ignores SIGTERM", kStubbornChild, SIGKILL}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Watch watch;
    // Kept outside the inner block, since the handle is gone by the time the pid is checked.
    pid_t pid;
    {
      auto child = fw::ChildProcess::spawn(c.argv, watch.output());
      pid = child.pid();
      // Proves that the child is still running when its handle is destroyed, and leaves the shell
      // time to set its trap.
      ASSERT_FALSE(child.wait_for(100ms));
    }
    // The destructor returns only after the last receiver call.
    std::scoped_lock lock(watch.mutex);
    // Checked without waiting: the exit report must already be there when the destructor returns.
    ASSERT_TRUE(watch.exit);
    EXPECT_EQ(*watch.exit, (fw::ExitStatus{std::nullopt, c.ended_by}));
    EXPECT_TRUE(no_longer_our_child(pid));
  }
  EXPECT_TRUE(zombie_children().empty());
}

TEST(ChildProcessReaping, ReplacingAHandleStopsTheOldChild) {
  auto child = fw::ChildProcess::spawn({"/bin/sleep", "30"});
  pid_t old_pid = child.pid();
  // The assignment itself must stop and reap the old child, as the next line checks its pid at
  // once.
  child = fw::ChildProcess::spawn({"/bin/true"});
  EXPECT_TRUE(no_longer_our_child(old_pid));
  EXPECT_EQ(child.wait(), (fw::ExitStatus{0, std::nullopt}));
}

TEST(ChildProcessReaping, AReceiverMayDestroyItsOwnChild) {
  std::mutex mutex;
  std::unique_ptr<fw::ChildProcess> child;
  // Written on the reader thread and read on the test thread, hence atomic.
  std::atomic<bool> destroyed{false};
  std::atomic<bool> exit_reported{false};
  fw::ChildOutput output;
  output.on_stdout = [&](std::string_view) {
    std::unique_ptr<fw::ChildProcess> doomed;
    {
      std::scoped_lock lock(mutex);
      // Takes the handle out under the lock but destroys it after the lock is released, so that
      // stopping the child does not hold up the test thread. If called again, it finds an empty
      // pointer and does nothing.
      doomed = std::move(child);
    }
    doomed.reset();  // runs on the reader thread itself
    destroyed = true;
  };
  output.on_exit = [&](const fw::ExitStatus&) { exit_reported = true; };
  pid_t pid;
  {
    // Output may arrive before spawn's result is stored. Holding the lock until then makes the
    // receiver wait, so it finds the handle, and the pid is read before the receiver can destroy
    // it.
    std::scoped_lock lock(mutex);
    child = std::make_unique<fw::ChildProcess>(
        fw::ChildProcess::spawn({"/bin/sh", "-c", "echo tick; trap '' TERM; while :; do sleep 0.1; done"}, output));
    pid = child->pid();
  }
  ASSERT_TRUE(eventually([&] { return destroyed.load(); }));
  // The abandoned reader still reaps the killed child, but calls no receiver after its owner left.
  EXPECT_TRUE(eventually([&] { return !std::filesystem::exists("/proc/" + std::to_string(pid)); }));
  // Looked at only once the process is gone, when a stray exit report would have had its cause.
  EXPECT_FALSE(exit_reported);
}

TEST(ChildProcessIsolation, OnlyTheThreePipesReachTheChild) {
  // Descriptors some library opened without close-on-exec, and another child's pipes.
  fw::UniqueFd stray(::open("/dev/null", O_RDONLY));
  int stray_pipe[2];
  ASSERT_EQ(::pipe(stray_pipe), 0);
  // Wrapped so that both ends are closed when the test leaves, even through a failed assertion.
  fw::UniqueFd stray_read(stray_pipe[0]), stray_write(stray_pipe[1]);
  // Stays alive during the listing, so that its pipes are open in this process while the next
  // child starts.
  auto other = fw::ChildProcess::spawn({"/bin/cat"});

  // ls opens /proc/self/fd itself, as 3.
  auto run = fw::run_to_completion({"/bin/ls", "-1", "/proc/self/fd"});
  // Any inherited descriptor would add a line or push the listing's own descriptor beyond 3.
  EXPECT_EQ(run.stdout_bytes, "0\n1\n2\n3\n");
  EXPECT_EQ(run.stderr_bytes, "");
}

TEST(ChildProcessIsolation, TheChildStartsWithDefaultSignals) {
  // The program ignores SIGPIPE; a test thread may block signals. None of that reaches the child.
  auto old_pipe = ::signal(SIGPIPE, SIG_IGN);
  // Ignored signals and the blocked mask both survive exec, unlike handlers, so the launch has to
  // reset them.
  auto old_usr2 = ::signal(SIGUSR2, SIG_IGN);
  sigset_t block, previous;
  sigemptyset(&block);
  sigaddset(&block, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &block, &previous);
  auto run = fw::run_to_completion({"/bin/cat", "/proc/self/status"});
  // Restored before the checks, so a failed assertion cannot leave the changed signals to later
  // tests.
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  ::signal(SIGPIPE, old_pipe);
  ::signal(SIGUSR2, old_usr2);

  std::istringstream lines(run.stdout_bytes);
  std::string line;
  std::map<std::string, unsigned long long> masks;
  while (std::getline(lines, line))
    for (const char* key : {"SigBlk:", "SigIgn:"})
      if (line.rfind(key, 0) == 0) masks[key] = std::stoull(line.substr(std::strlen(key)), nullptr, 16);
  // Needed before the lookups below: indexing a missing key would create a zero and let the checks
  // pass without data.
  ASSERT_EQ(masks.size(), 2u) << run.stdout_bytes;
  EXPECT_EQ(masks["SigBlk:"], 0u);
  // Signals 1-31 (bit n-1 for signal n); glibc's spawn leaves its two internal ones, 32 and 33,
  // ignored, and no program can use those.
  EXPECT_EQ(masks["SigIgn:"] & 0x7FFFFFFFull, 0u) << std::hex << masks["SigIgn:"];
}

TEST(ChildProcessOptions, WorkingFolderAndEnvironmentApply) {
  // The form ${NAME-unset} prints "unset" only when the variable is missing; one set to an empty
  // text would give an empty line.
  const std::vector<std::string> argv = {"/bin/sh", "-c", "pwd; echo \"${PROBE-unset}\"; echo \"${HOME-unset}\""};
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "unset";
  const struct {
    const char* name;
    fw::SpawnOptions options;
    std::string out;
  } cases[] = {
      {"inherited", {}, std::filesystem::current_path().string() + "\nunset\n" + home + "\n"},
      {"folder and added variable", {"/tmp", {{"PROBE", "a b"}}, false}, "/tmp\na b\n" + home + "\n"},
      {"replaced variable", {std::nullopt, {{"HOME", "/elsewhere"}}, false},
       std::filesystem::current_path().string() + "\nunset\n/elsewhere\n"},
      {"empty environment", {"/", {{"PROBE", "only"}}, true}, "/\nonly\nunset\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = fw::run_to_completion(argv, c.options);
    EXPECT_EQ(run.stdout_bytes, c.out);
  }
}

TEST(ChildProcessLaunch, FailuresGiveTheSystemText) {
  // mkdtemp writes the final name over the X characters, so this has to be a writable array.
  char folder_pattern[] = "/tmp/velmora-spawn-XXXXXX";
  std::filesystem::path folder = ::mkdtemp(folder_pattern);
  // The temporary stream is closed at the end of this statement, before the file is used as a
  // program.
  std::ofstream(folder / "not-executable") << "#!/bin/sh\n";
  ::chmod((folder / "not-executable").c_str(), 0644);
  fw::SpawnOptions missing_folder;
  // The program in this case exists, so the error can come only from the folder.
  missing_folder.working_dir = folder / "gone";
  const struct {
    const char* name;
    std::vector<std::string> argv;
    fw::SpawnOptions options;
    const char* error;
  } cases[] = {
      {"missing program", {"/nonexistent/program"}, {}, "No such file or directory (os error 2)"},
      // PATH is never searched.
      {"bare name", {"true"}, {}, "No such file or directory (os error 2)"},
      {"not executable", {(folder / "not-executable").string()}, {}, "Permission denied (os error 13)"},
      {"a folder", {folder.string()}, {}, "Permission denied (os error 13)"},
      {"missing working folder", {"/bin/true"}, missing_folder, "No such file or directory (os error 2)"},
      {"no program", {}, {}, "no program was given"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      fw::run_to_completion(c.argv, c.options);
      ADD_FAILURE() << "started";
    } catch (const fw::SpawnError& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
  std::filesystem::remove_all(folder);
  // A failed launch must not leave a process behind either.
  EXPECT_TRUE(zombie_children().empty());
}

// The cat case ends only because the run closes the child's input. The last case fills stdout
// before it touches stderr, with more than a default 64 KiB Linux pipe holds, so both streams must
// be drained for the child to finish.
TEST(RunToCompletion, GivesTheStatusAndBothOutputsWhole) {
  const struct {
    const char* name;
    std::vector<std::string> argv;
    fw::ExitStatus status;
    std::string out, err;
  } cases[] = {
      {"exit code", {"/bin/sh", "-c", "printf out; printf err >&2; exit 3"}, {3, std::nullopt}, "out", "err"},
      {"killed by a signal", {"/bin/sh", "-c", "printf partial; kill -9 $$"}, {std::nullopt, SIGKILL}, "partial", ""},
      {"input closed at once", {"/bin/cat"}, {0, std::nullopt}, "", ""},
      {"raw bytes", {"/usr/bin/printf", "\\377\\000\\n"}, {0, std::nullopt}, std::string("\xFF\0\n", 3), ""},
      {"output beyond a pipe buffer", {"/bin/sh", "-c", "head -c 300000 /dev/zero; head -c 200000 /dev/zero >&2"},
       {0, std::nullopt}, std::string(300000, '\0'), std::string(200000, '\0')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = fw::run_to_completion(c.argv);
    EXPECT_EQ(run.status, c.status);
    // A mismatch prints only the size, as the text may hold hundreds of kilobytes of NULs.
    EXPECT_TRUE(run.stdout_bytes == c.out) << run.stdout_bytes.size() << " bytes";
    EXPECT_TRUE(run.stderr_bytes == c.err) << run.stderr_bytes.size() << " bytes";
  }
}

// "1\n2\n…n\n", as seq writes it.
std::string numbers_up_to(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += std::to_string(i) + "\n";
  return text;
}

TEST(OutputCollector, KeepsTheLastBytesOfEachStreamAndLetsTheChildFinish) {
  // The last 1000 bytes are 142 lines of seven bytes, 199859 to 200000, plus the six bytes
  // "99858\n" of the line before. The kept text therefore starts inside a number: the bound counts
  // bytes, not lines.
  const std::string many = numbers_up_to(200000);  // about 1.2 MB, many pipe reads
  const struct {
    const char* name;
    // The bound applies to each stream by itself, so the last case keeps 1000 bytes of both.
    std::size_t kept;
    std::string script;
    std::string out, err;
  } cases[] = {
      {"under the bound", 100, "printf abc; printf de >&2", "abc", "de"},
      {"exactly the bound", 3, "printf abc", "abc", ""},
      {"one write beyond it", 3, "printf abcdef", "def", ""},
      {"many reads beyond it", 1000, "seq 1 200000; seq 1 200000 >&2", many.substr(many.size() - 1000),
       many.substr(many.size() - 1000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fw::OutputCollector collector(c.kept);
    auto child = fw::ChildProcess::spawn({"/bin/sh", "-c", c.script}, collector.output());
    child.close_stdin();
    fw::CompletedRun run = collector.wait();
    // Exit code 0 shows that the child could write everything: bytes beyond the bound are still
    // read, then dropped.
    EXPECT_EQ(run.status, (fw::ExitStatus{0, std::nullopt}));
    EXPECT_EQ(run.stdout_bytes, c.out);
    EXPECT_EQ(run.stderr_bytes, c.err);
  }
}

TEST(OutputCollector, ByDefaultKeepsSixteenMebibytes) {
  // Writes 20 MiB of NULs and three letters. With 16777216 bytes kept, the first 4194307 are
  // dropped and the tail ends in a NUL and "END".
  auto run = fw::run_to_completion({"/bin/sh", "-c", "head -c 20971520 /dev/zero; printf END"});
  EXPECT_EQ(run.status, (fw::ExitStatus{0, std::nullopt}));
  // An assertion, since the subtraction below would wrap around on output shorter than four bytes.
  ASSERT_EQ(run.stdout_bytes.size(), std::size_t{16} << 20);
  EXPECT_EQ(run.stdout_bytes.substr(run.stdout_bytes.size() - 4), std::string("\0END", 4));
}

TEST(RunToCompletion, RunsTheFfmpegSidecarBesideTheProgram) {
  auto program = fw::resolve_sidecar("ffmpeg");
  EXPECT_EQ(program, fw::executable_dir() / "ffmpeg");
  auto run = fw::run_to_completion({program.string(), "-hide_banner", "-version"});
  EXPECT_EQ(run.status, (fw::ExitStatus{0, std::nullopt})) << run.stderr_bytes;
  // A result of 0 means that the output begins with this text; the version itself is left open.
  EXPECT_EQ(run.stdout_bytes.rfind("ffmpeg version ", 0), 0u) << run.stdout_bytes;
}

// A plain name without a file gives the system's text, while names with a slash, ".." and the
// empty name are refused with a message that quotes them. The "../ffmpeg" case is refused for its
// form, whatever lies at that path.
TEST(ResolveSidecar, RefusesMissingProgramsAndNamesThatLeaveTheFolder) {
  const struct {
    const char* name;
    const char* error;
  } cases[] = {
      {"no-such-sidecar", "No such file or directory (os error 2)"},
      {"../ffmpeg", "the sidecar name ../ffmpeg is not a plain file name"},
      {"binaries/ffmpeg", "the sidecar name binaries/ffmpeg is not a plain file name"},
      {"..", "the sidecar name .. is not a plain file name"},
      {"", "the sidecar name  is not a plain file name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      fw::resolve_sidecar(c.name);
      ADD_FAILURE() << "resolved";
    } catch (const fw::SpawnError& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
}

// A cut-off but so far valid sequence becomes one replacement: F0 9F 98 at the end gives one.
// Bytes that can't continue a sequence count singly: after ED, A0 is not allowed, so ED A0 80
// gives three.
TEST(Utf8Lossy, ReplacesEachIllFormedSequence) {
  const std::string r = "\xEF\xBF\xBD";
  const struct {
    const char* name;
    // Some literals are split, as in "\xFF" "b", because a hex escape would otherwise swallow the
    // following letter as a digit.
    std::string bytes, text;
  } cases[] = {
      {"ascii and well-formed", "frame= \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "frame= \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"stray byte", "a\xFF" "b", "a" + r + "b"},
      {"truncated at the end", "a\xF0\x9F\x98", "a" + r},
      {"truncated before ascii", "\xE2\x82" "A", r + "A"},
      {"surrogate", "\xED\xA0\x80", r + r + r},
      {"overlong", "\xC0\xAF", r + r},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
      {"lone continuation", "\x80", r},
      {"NUL kept", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fw::utf8_lossy(c.bytes), c.text);
  }
}

}  // namespace
