/*
 * Builds small gzipped tar packages in memory and installs them into a temporary root, where the
 * link "current" points at a version folder. A successful install adds a new folder beside the old
 * one and moves the link; a refused one must leave the root with the same names and the same link.
 * The programs are shell scripts that echo their version, so running one through the link shows
 * which installation is active.
 */
#include "updates/package_install.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "framework/core/util/error.hpp"
#include "updates/update_commands.hpp"

namespace {

namespace fs = std::filesystem;

// One archive member, filled in by position in the tests, so the field order matters. tar_gz looks
// at symlink first, then hardlink, then directory, and takes what is left as a regular file.
struct Entry {
  std::string path;
  std::string content;            // a file's bytes
  std::string symlink = "";       // a symbolic link's target
  std::string hardlink = "";      // a hard link's target
  // Not used for a directory, which tar_gz packs as 0755.
  unsigned mode = 0644;
  bool directory = false;
};

// Packs the entries in the given order and hands paths and link targets to libarchive as they
// stand, which is what lets a test build an entry such as "../evil".
std::vector<std::uint8_t> tar_gz(const std::vector<Entry>& entries) {
  // libarchive writes into this fixed 1 MiB buffer and counts the bytes in used, so the compressed
  // package has to fit.
  std::vector<std::uint8_t> out(1 << 20);
  std::size_t used = 0;
  archive* a = archive_write_new();
  archive_write_set_format_pax_restricted(a);
  archive_write_add_filter_gzip(a);
  archive_write_open_memory(a, out.data(), out.size(), &used);
  for (const auto& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.path.c_str());
    if (!e.symlink.empty()) {
      archive_entry_set_filetype(entry, AE_IFLNK);
      archive_entry_set_symlink(entry, e.symlink.c_str());
    } else if (!e.hardlink.empty()) {
      archive_entry_set_filetype(entry, AE_IFREG);
      archive_entry_set_hardlink(entry, e.hardlink.c_str());
    } else if (e.directory) {
      archive_entry_set_filetype(entry, AE_IFDIR);
    } else {
      archive_entry_set_filetype(entry, AE_IFREG);
      // A tar header comes before its data and states the length, so the size must be set before
      // the header is written.
      archive_entry_set_size(entry, static_cast<la_int64_t>(e.content.size()));
    }
    archive_entry_set_perm(entry, e.directory ? 0755 : e.mode);
    archive_write_header(a, entry);
    if (!e.content.empty()) archive_write_data(a, e.content.data(), e.content.size());
    archive_entry_free(entry);
  }
  // Closing flushes the end of the tar and gzip streams, so used is only final after it and the
  // resize has to come later.
  archive_write_close(a);
  archive_write_free(a);
  out.resize(used);
  return out;
}

// A complete, acceptable package. Its links stay inside: "../help.txt" in resources/nested climbs
// to resources/help.txt. That nested folder has no entry of its own, so the installer must create
// it. The program comes first, which the "no program" case relies on.
std::vector<Entry> release(const std::string& version) {
  return {{"velmora3", "#!/bin/sh\necho " + version + "\n", "", "", 0755},
          {"ffmpeg", "#!/bin/sh\nexit 0\n", "", "", 0755},
          {"resources", "", "", "", 0755, true},
          {"resources/help.txt", "help " + version},
          {"resources/help-link.txt", "", "help.txt"},
          {"resources/nested/up.txt", "", "../help.txt"}};
}

// Returns what the program prints on standard output. One that can't be started gives an empty
// string, which then fails the comparison with a version.
std::string run(const fs::path& program) {
  std::string out;
  if (FILE* pipe = ::popen(program.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    ::pclose(pipe);
  }
  return out;
}

// A missing file reads as an empty string rather than throwing.
std::string read(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A temporary installation root: "velmora3-3.4.0/" with a stand-in program and "current" -> it.
class Installation : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velmora-install-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array and
    // root_ is taken from it afterwards.
    ASSERT_TRUE(::mkdtemp(pattern));
    root_ = pattern;
    fs::create_directories(root_ / "velmora3-3.4.0" / "resources");
    std::ofstream(root_ / "velmora3-3.4.0" / "velmora3") << "#!/bin/sh\necho 3.4.0\n";
    fs::permissions(root_ / "velmora3-3.4.0" / "velmora3", fs::perms::owner_all);
    std::ofstream(root_ / "velmora3-3.4.0" / "resources" / "help.txt") << "help 3.4.0";
    // The target is relative, so it resolves beside the link, and read_symlink gives back just the
    // folder name.
    fs::create_directory_symlink("velmora3-3.4.0", link());
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path link() const { return root_ / "current"; }
  // Lists direct children without following them, so a leftover folder or temporary link shows up
  // as an extra name.
  std::set<std::string> root_names() const {
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(root_)) names.insert(item.path().filename().string());
    return names;
  }
  // Looks at the link's target, the files behind it and the root's names; the last catches a
  // half-unpacked folder that no link points at.
  void expect_old_installation_intact(const std::string& why) {
    EXPECT_EQ(fs::read_symlink(link()), "velmora3-3.4.0") << why;
    EXPECT_EQ(run(link() / "velmora3"), "3.4.0\n") << why;
    EXPECT_EQ(read(link() / "resources" / "help.txt"), "help 3.4.0") << why;
    EXPECT_EQ(root_names(), (std::set<std::string>{"current", "velmora3-3.4.0"})) << why;
  }

  fs::path root_;
};

TEST_F(Installation, SwitchesTheLinkToTheUnpackedFolder) {
  const fs::path program = velmora::install_update_package(tar_gz(release("3.10.0")), link(), "3.10.0");
  // The returned path runs through the link instead of naming the new folder.
  EXPECT_EQ(program, link() / "velmora3");
  EXPECT_EQ(run(program), "3.10.0\n");
  const fs::path target = fs::read_symlink(link());
  // The folder name is made of the link's name, the version and a further suffix.
  EXPECT_TRUE(target.string().starts_with("current-3.10.0-")) << target;
  EXPECT_TRUE(target.is_relative());
  EXPECT_EQ(read(link() / "resources" / "help-link.txt"), "help 3.10.0");
  EXPECT_EQ(read(link() / "resources" / "nested" / "up.txt"), "help 3.10.0");
  EXPECT_EQ(fs::status(root_ / target).permissions() & fs::perms::all, fs::perms(0755));
  // The old folder stays for the running program until it restarts.
  EXPECT_EQ(run(root_ / "velmora3-3.4.0" / "velmora3"), "3.4.0\n");
  // The link, the old folder and the new one; a temporary name left over from the switch would
  // make it four.
  EXPECT_EQ(root_names().size(), 3u);
}

TEST_F(Installation, RefusedPackagesLeaveTheRunningInstallationIntact) {
  // Adds one bad entry behind a complete release, so that entry is the only reason for a refusal.
  auto with = [](Entry extra) {
    auto entries = release("3.10.0");
    entries.push_back(std::move(extra));
    return tar_gz(entries);
  };
  auto truncated = tar_gz(release("3.10.0"));
  // Half of the stream still starts with a proper gzip header, so the damage only shows partway
  // through reading.
  truncated.resize(truncated.size() / 2);
  std::vector<Entry> no_program = release("3.10.0");
  no_program.erase(no_program.begin());
  // expected is a part of the message. Symbolic link targets count from the link's own folder:
  // from resources/out the first ".." reaches the package root and the second leaves it. A hard
  // link's target counts from the package root, so a single ".." is already outside.
  struct Case {
    const char* name;
    std::vector<std::uint8_t> package;
    const char* expected;
  } cases[] = {
      {"dot-dot entry", with({"../evil", "x"}), "Installing the update failed: the package holds a path outside the installation: ../evil"},
      {"nested dot-dot", with({"resources/../../evil", "x"}), "the package holds a path outside the installation"},
      {"absolute entry", with({"/tmp/velmora-evil", "x"}), "the package holds a path outside the installation: /tmp/velmora-evil"},
      {"absolute link", with({"passwd", "", "/etc/passwd"}), "the package holds a link that points outside the installation: passwd"},
      {"link climbing out", with({"resources/out", "", "../../velmora3-3.4.0"}), "a link that points outside"},
      {"hard link out", with({"hard", "", "", "../velmora3-3.4.0/velmora3"}), "a link that points outside"},
      {"no program", tar_gz(no_program), "the package holds no program file velmora3"},
      {"not an archive", std::vector<std::uint8_t>(4096, 0x5a), "Installing the update failed: "},
      {"cut short", truncated, "Installing the update failed: "},
  };
  // The cases share one installation, so whatever one of them leaves behind is noticed right after
  // it. text stays empty if nothing is thrown, and then the search for the expected part fails.
  for (const auto& c : cases) {
    std::string text;
    try {
      velmora::install_update_package(c.package, link(), "3.10.0");
    } catch (const fw::Error& e) {
      text = e.what();
    }
    EXPECT_NE(text.find(c.expected), std::string::npos) << c.name << " gave \"" << text << "\"";
    expect_old_installation_intact(c.name);
  }
  // An absolute path would land outside root_, where the listing of names can't see it.
  EXPECT_FALSE(fs::exists("/tmp/velmora-evil"));
}

TEST_F(Installation, RefusesAnInstallationPathThatIsNotALink) {
  // Here the path names the real version folder; the refusal must leave no new folder in the root.
  EXPECT_THROW(velmora::install_update_package(tar_gz(release("3.10.0")), root_ / "velmora3-3.4.0", "3.10.0"),
               fw::Error);
  EXPECT_EQ(root_names(), (std::set<std::string>{"current", "velmora3-3.4.0"}));
}

TEST_F(Installation, InstallCommandTakesTheBytesOutFirst) {
  velmora::UpdateState state;
  // Gives an empty string for a successful install and the error's message otherwise.
  auto install = [&] {
    try {
      velmora::install_update(state, [&] { return link(); });
      return std::string();
    } catch (const fw::Error& e) {
      return std::string(e.what());
    }
  };
  EXPECT_EQ(install(), "No update pending.");
  state.pending.with([](auto& slot) {
    slot.emplace();
    slot->version = "3.10.0";
    slot->current_version = "3.4.0";
  });
  EXPECT_EQ(install(), "The update isn't downloaded yet.");

  state.downloaded.with([](auto& slot) { slot = std::vector<std::uint8_t>(100, 1); });
  EXPECT_NE(install().find("Installing the update failed: "), std::string::npos);
  // The failed attempt has already taken the bytes out, so a retry finds nothing downloaded
  // instead of failing on the same bytes again. The pending record stays, so the package can be
  // fetched anew.
  EXPECT_EQ(install(), "The update isn't downloaded yet.");
  EXPECT_TRUE(state.pending.with([](auto& slot) { return slot.has_value(); }));
  expect_old_installation_intact("after failed installs");

  state.downloaded.with([](auto& slot) { slot = tar_gz(release("3.10.0")); });
  EXPECT_EQ(install(), "");
  EXPECT_EQ(run(link() / "velmora3"), "3.10.0\n");
  // Success empties the slot as well.
  EXPECT_FALSE(state.downloaded.with([](auto& slot) { return slot.has_value(); }));
}

}  // namespace
