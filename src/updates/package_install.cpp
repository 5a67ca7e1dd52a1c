/*
 * Installs a new release beside the running one and switches to it by replacing a symbolic link.
 * The archive is unpacked into a fresh sibling folder, each entry being checked before it is
 * written, and the link is moved only once the program file is found there. Failures throw, and
 * the throw is what triggers removal of the half-filled folder. A second entry point works out
 * which link the running program belongs to, and its result is the link the installer expects.
 */
#include "updates/package_install.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <system_error>

#include "framework/core/util/error.hpp"

namespace velmora {

namespace fs = std::filesystem;

namespace {

constexpr const char* kStep = "Installing the update failed";

[[noreturn]] void fail(const std::string& cause) { throw fw::Error(std::string(kStep) + ": " + cause); }

// A path that stays inside the folder: relative, no "..", not empty.
bool stays_inside(const fs::path& relative) {
  // An empty path is refused here because the loop below would run zero times and accept it.
  if (relative.empty() || relative.is_absolute()) return false;
  for (const auto& part : relative)
    if (part == "..") return false;
  return true;
}

// A link target, read from the link's own folder, that stays inside the unpacked folder.
bool link_stays_inside(const fs::path& entry, const std::string& target) {
  // Follows the target step by step from the link's folder and refuses it once it climbs above the
  // top. For entry "lib/x/a" the depth starts at 2, so "../../b" ends at 1 and passes, while
  // "../../../b" reaches -1 and fails.
  if (target.empty() || fs::path(target).is_absolute()) return false;
  int depth = 0;
  for (const auto& part : entry.parent_path().lexically_normal()) {
    if (part != "." && !part.empty()) ++depth;
  }
  for (const auto& part : fs::path(target)) {
    if (part == "..") {
      // Tested at each step, not at the end: "../../out/a/b" from depth 1 would finish above zero
      // although it leaves the folder on the way.
      if (--depth < 0) return false;
    } else if (part != "." && !part.empty()) {
      ++depth;
    }
  }
  return true;
}

using ArchiveReader = std::unique_ptr<archive, decltype(&archive_read_free)>;
using ArchiveWriter = std::unique_ptr<archive, decltype(&archive_write_free)>;

// The first bad entry or failed write throws and leaves what was already written in the folder;
// the caller removes it.
void unpack(std::span<const std::uint8_t> bytes, const fs::path& folder) {
  ArchiveReader in(archive_read_new(), archive_read_free);
  archive_read_support_filter_all(in.get());
  archive_read_support_format_all(in.get());
  if (archive_read_open_memory(in.get(), bytes.data(), bytes.size()) != ARCHIVE_OK)
    fail(std::string("the package is not an archive: ") + archive_error_string(in.get()));
  ArchiveWriter out(archive_write_disk_new(), archive_write_free);
  // The permission option keeps the archive's execute bits, which the caller's check of the
  // program file relies on.
  archive_write_disk_set_options(out.get(), ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_TIME |
                                                ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT);
  // Entry paths are checked above and then made absolute under the new folder, so libarchive's
  // own absolute-path refusal cannot be used; it still refuses writing through links.
  archive_entry* entry = nullptr;
  int status;
  while ((status = archive_read_next_header(in.get(), &entry)) == ARCHIVE_OK) {
    const char* name = archive_entry_pathname(entry);
    const fs::path relative = fs::path(name ? name : "").lexically_normal();
    // The raw name is tested, since normalising would first fold "a/../b" into "b" and hide the
    // "..". A null name counts as empty and is refused, and so is an entry for the top folder
    // itself, which normalises to ".".
    if (!stays_inside(fs::path(name ? name : "")) || relative == ".")
      fail(std::string("the package holds a path outside the installation: ") + (name ? name : ""));
    if (const char* target = archive_entry_symlink(entry); target && !link_stays_inside(relative, target))
      fail(std::string("the package holds a link that points outside the installation: ") + name);
    // A hard link names another entry from the archive's top, not from its own folder, so it gets
    // the entry-path check. It must then be made absolute like the entry paths, or it would be
    // looked up from the working directory.
    if (const char* target = archive_entry_hardlink(entry)) {
      if (!stays_inside(fs::path(target)))
        fail(std::string("the package holds a link that points outside the installation: ") + name);
      archive_entry_set_hardlink(entry, (folder / target).c_str());
    }
    if (archive_entry_filetype(entry) != AE_IFREG && archive_entry_filetype(entry) != AE_IFDIR &&
        archive_entry_filetype(entry) != AE_IFLNK)
      fail(std::string("the package holds an entry that is not a file, folder or link: ") + name);
    archive_entry_set_pathname(entry, (folder / relative).c_str());
    // Anything but ARCHIVE_OK stops the install, so libarchive's warnings count as failures too.
    if (archive_write_header(out.get(), entry) != ARCHIVE_OK)
      fail(std::string("writing ") + name + " failed: " + archive_error_string(out.get()));
    const void* block;
    size_t size;
    la_int64_t offset;
    int read;
    while ((read = archive_read_data_block(in.get(), &block, &size, &offset)) == ARCHIVE_OK) {
      if (archive_write_data_block(out.get(), block, size, offset) != ARCHIVE_OK)
        fail(std::string("writing ") + name + " failed: " + archive_error_string(out.get()));
    }
    if (read != ARCHIVE_EOF) fail(std::string("reading ") + name + " failed: " + archive_error_string(in.get()));
    if (archive_write_finish_entry(out.get()) != ARCHIVE_OK)
      fail(std::string("writing ") + name + " failed: " + archive_error_string(out.get()));
  }
  // The loop also ends on a damaged archive; only ARCHIVE_EOF means that every entry was read.
  if (status != ARCHIVE_EOF) fail(std::string("reading the package failed: ") + archive_error_string(in.get()));
  // Closing applies the folder permissions and times that libarchive put off, so it is checked
  // explicitly instead of being left to the deleter, which drops the result.
  if (archive_write_close(out.get()) != ARCHIVE_OK)
    fail(std::string("finishing the files failed: ") + archive_error_string(out.get()));
}

// Keeps the version usable as part of one folder name: "1.2.0+b/4" becomes "1.2.0_b_4", so a slash
// cannot add a path level.
std::string safe_name(const std::string& version) {
  std::string out;
  for (char c : version) out.push_back(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' ? c : '_');
  return out;
}

}  // namespace

fs::path install_update_package(std::span<const std::uint8_t> archive_bytes, const fs::path& link,
                                const std::string& version) {
  std::error_code error;
  // Looks at the link itself, not its target. A missing path also lands here, because the error
  // goes into the code and the status is then not a link.
  if (!fs::is_symlink(fs::symlink_status(link, error)))
    fail("the installation path is not a link: " + link.string());
  const fs::path parent = link.parent_path();
  // mkdtemp makes the folder 0700, so nothing else can place files in it while it fills.
  std::string pattern = (parent / (link.filename().string() + "-" + safe_name(version) + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) fail("creating the new folder failed: " + std::system_category().message(errno));
  // mkdtemp has replaced the X's in the pattern with the name it chose, so the folder can only be
  // read from it after the call.
  const fs::path folder = pattern;
  try {
    unpack(archive_bytes, folder);
    const fs::path program = folder / kProgramFileName;
    // A link under the program's name is not accepted, only a regular file that this user may
    // execute.
    if (!fs::is_regular_file(fs::symlink_status(program, error)) || ::access(program.c_str(), X_OK) != 0)
      fail(std::string("the package holds no program file ") + kProgramFileName);
    // Opened to other users only now that the contents are complete, and before the link can lead
    // anyone to it.
    if (::chmod(folder.c_str(), 0755) != 0) fail("opening the new folder failed: " + std::system_category().message(errno));

    // A new link renamed over the old one: the switch is a single rename.
    const fs::path staged = parent / ("." + link.filename().string() + ".next");
    // A staged link left by an interrupted install would make symlink fail because the name
    // exists.
    fs::remove(staged, error);
    // The target is the bare folder name, resolved from the link's own folder, so the link still
    // works if the parent folder is moved.
    if (::symlink(folder.filename().c_str(), staged.c_str()) != 0)
      fail("creating the new link failed: " + std::system_category().message(errno));
    if (::rename(staged.c_str(), link.c_str()) != 0) {
      // Saved first, as the removal on the next line may overwrite errno.
      const int code = errno;
      fs::remove(staged, error);
      fail("switching to the new folder failed: " + std::system_category().message(code));
    }
  } catch (...) {
    // Uses the error code so that a failed clean-up cannot replace the original exception. Nothing
    // inside the try may throw after the rename, or this would delete the folder now in use.
    fs::remove_all(folder, error);
    throw;
  }
  return link / kProgramFileName;
}

// Takes the real folder from /proc/self/exe and expects the link beside it to resolve to that same
// folder. After an install has moved the link, the old program still running no longer passes this
// test.
fs::path running_installation_link() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) fail("the program's own path is unknown: " + error.message());
  const fs::path folder = program.parent_path();
  const fs::path link = folder.parent_path() / kInstallationLinkName;
  if (!fs::is_symlink(fs::symlink_status(link, error)) || fs::canonical(link, error) != folder)
    fail("the program was not started from an updatable installation (" + link.string() + " is not a link to " +
         folder.string() + ")");
  return link;
}

}  // namespace velmora
