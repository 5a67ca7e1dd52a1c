/*
 * Checks how a finished recording gets from its staging file to its place in a trace folder, and
 * how a staged file is thrown away. Each test builds real files in temporary folders, calls
 * finalize_recording or discard_staged_recording, and then looks at what is left on disk. The
 * later tests add a second thread that still writes to the staging file, since finalizing has to
 * wait until the file is complete. They measure that wait with the steady clock.
 */
#include "video/commands/recording_files.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "framework/core/util/error.hpp"
#include "video/process/finishing_recordings.hpp"
#include "video_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// An empty result means that the step did not throw. Only fw::Error is caught, so another
// exception leaves the helper and fails the test.
std::string error_of(const auto& step) {
  try {
    step();
    return "";
  } catch (const fw::Error& e) {
    return e.what();
  }
}

TEST(RecordingFiles, FinalizeMovesTheStagedFile) {
  const struct {
    const char* name;
    fs::path staging_parent;
    bool existing_final;
  } cases[] = {
      {"missing folder chain", "/tmp", false},
      {"replacing an existing file", "/tmp", true},
      // The shared-memory tmpfs against the disk: rename fails with EXDEV and the copy runs.
      {"across file systems", "/dev/shm", false},
      {"across file systems, replacing", "/dev/shm", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The data folder lies under the working folder, away from /dev/shm, so the last two cases
    // have to cross file systems.
    video_test::TempDir staging_dir(c.staging_parent), data(fs::current_path());
    fs::path staging = staging_dir.path() / video_test::staging_name();
    fs::path final = data.path() / "projects" / "p" / "traces" / "t" / "video.mp4";
    write(staging, "recorded bytes");
    if (c.existing_final) {
      fs::create_directories(final.parent_path());
      // The old content is longer than the new, so a copy that failed to truncate would leave its
      // tail behind and the comparison would fail.
      write(final, "an older recording, longer than the new one");
    }
    EXPECT_EQ(error_of([&] { velmora::finalize_recording(staging, final); }), "");
    EXPECT_EQ(read(final), "recorded bytes");
    EXPECT_FALSE(fs::exists(staging));
  }
}

TEST(RecordingFiles, FinalizeOfAMissingStagingFileReportsTheCopy) {
  video_test::TempDir staging_dir, data(fs::current_path());
  fs::path final = data.path() / "projects" / "p" / "traces" / "t" / "video.mp4";
  // The error text is that of the copy, which comes after the folders were made. That is why the
  // parent folder exists below while no empty final file may be left.
  EXPECT_EQ(error_of([&] { velmora::finalize_recording(staging_dir.path() / video_test::staging_name(), final); }),
            "Failed to move the recording to its final location: No such file or directory (os error 2)");
  EXPECT_TRUE(fs::is_directory(final.parent_path()));
  EXPECT_FALSE(fs::exists(final));
}

TEST(RecordingFiles, FinalizeOfAFolderThatCannotBeCreatedGivesTheSystemText) {
  video_test::TempDir staging_dir, data;
  fs::path staging = staging_dir.path() / video_test::staging_name();
  write(staging, "x");
  // A plain file named "projects" makes creating the folders below it fail with ENOTDIR. The
  // staging file must survive this, as it is still the sole copy of the recording.
  write(data.path() / "projects", "a file where a folder should be");
  EXPECT_EQ(error_of([&] { velmora::finalize_recording(staging, data.path() / "projects" / "p" / "video.mp4"); }),
            "Not a directory (os error 20)");
  EXPECT_TRUE(fs::exists(staging));
}

TEST(RecordingFiles, DiscardDeletesOnlyARegularFile) {
  video_test::TempDir temp;
  fs::path file = temp.path() / video_test::staging_name();
  fs::path folder = temp.path() / video_test::staging_name();
  fs::path link = temp.path() / video_test::staging_name();
  fs::path target = temp.path() / "target";
  write(file, "x");
  write(target, "kept");
  fs::create_directory(folder);
  fs::create_symlink(target, link);
  // The fourth path is a fresh name that was never created: discarding a missing file counts as
  // success, just like skipping a folder or a link.
  for (const auto& path : {file, folder, link, temp.path() / video_test::staging_name()}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(error_of([&] { velmora::discard_staged_recording(path); }), "");
  }
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(fs::is_directory(folder));
  // The link points at this file, so its content proves that discarding did not follow the link.
  EXPECT_EQ(read(target), "kept");
}

TEST(RecordingFiles, FinalizeWaitsForAnEncoderStillClosingTheFile) {
  video_test::TempDir temp, data;
  fs::path staging = temp.path() / video_test::staging_name();
  fs::path final = data.path() / "projects" / "p" / "traces" / "t" / "video.mp4";
  write(staging, "partial");
  auto& finishing = velmora::FinishingRecordings::instance();
  // Registered before the thread starts, so finalize_recording finds the file marked as busy
  // however late the thread gets to run.
  finishing.begin(staging);
  std::thread encoder([&] {
    std::this_thread::sleep_for(500ms);
    write(staging, "complete file");
    // Called after the write has closed the file. The other order would let the waiting move take
    // the partial content.
    finishing.end(staging);
  });
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(error_of([&] { velmora::finalize_recording(staging, final); }), "");
  // The clock starts just after the thread, so part of its 500 ms sleep may already be over; 50 ms
  // of slack covers that.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 450ms);
  encoder.join();
  EXPECT_EQ(read(final), "complete file");
}

// An encoder of a killed host, not this process's: only the file's changes tell it is still busy.
TEST(RecordingFiles, FinalizeWaitsUntilAFileStillBeingWrittenHasBeenStill) {
  video_test::TempDir temp, data;
  fs::path staging = temp.path() / video_test::staging_name();
  fs::path final = data.path() / "projects" / "p" / "traces" / "t" / "video.mp4";
  write(staging, "");
  // The thread changes this string and last_append without a lock, so the test may read them only
  // after join.
  std::string written;
  std::chrono::steady_clock::time_point last_append;
  std::thread orphan([&] {
    std::ofstream out(staging, std::ios::binary | std::ios::app);
    auto until = std::chrono::steady_clock::now() + 3s;
    for (int i = 0; std::chrono::steady_clock::now() < until; ++i) {
      std::string chunk = "chunk " + std::to_string(i) + ";";
      // The flush hands each chunk to the system at once. Left in the stream's buffer, it would
      // not change the file, and the file would look still.
      out << chunk << std::flush;
      written += chunk;
      last_append = std::chrono::steady_clock::now();
      std::this_thread::sleep_for(50ms);
    }
  });
  // Gives the writer time to append a few chunks, so that finalizing starts on a file that is
  // being changed.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(error_of([&] { velmora::finalize_recording(staging, final); }), "");
  auto returned = std::chrono::steady_clock::now();
  orphan.join();
  // Had the move come while the writer was still busy, last_append would be later than returned
  // and the difference negative, which fails this check. The upper bound below keeps the wait from
  // running on long after the file has gone still.
  EXPECT_GE(returned - last_append, velmora::kStagedFileStillFor - 100ms);
  EXPECT_LT(returned - last_append, velmora::kStagedFileStillFor + 1s);
  EXPECT_EQ(read(final), written);
  EXPECT_FALSE(fs::exists(staging));
}

TEST(RecordingFiles, FinalizeMovesAFileAlreadyStillAtOnce) {
  video_test::TempDir temp, data;
  fs::path staging = temp.path() / video_test::staging_name();
  fs::path final = data.path() / "projects" / "p" / "traces" / "t" / "video.mp4";
  write(staging, "closed long ago");
  // Sets the modification time back by the full still period, so the file already counts as still
  // and no waiting is left to do.
  fs::last_write_time(staging, fs::file_time_type::clock::now() - velmora::kStagedFileStillFor);
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(error_of([&] { velmora::finalize_recording(staging, final); }), "");
  EXPECT_LT(std::chrono::steady_clock::now() - started, 300ms);
  EXPECT_EQ(read(final), "closed long ago");
}

}  // namespace
