/*
 * Checks which file paths a scope lets through. glob_match compares patterns as text and
 * normal_form tidies paths; on a real tree, resolve_existing_prefix follows links, so that a path
 * is judged by where it leads. The tests go from pure text to a temporary tree with links, and on
 * to the check functions that throw fw::Error. Forbidden patterns and write-forbidden folders take
 * away from what was allowed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "framework/core/util/error.hpp"
#include "framework/core/scopes/fs_scope.hpp"
#include "support/temp_home.hpp"

namespace fs = std::filesystem;

namespace {

TEST(GlobMatch, StarStaysInOneComponentAndDoubleStarCrosses) {
  const struct {
    const char* pattern;
    const char* path;
    bool match;
  } cases[] = {
      {"/a/*", "/a/b", true},          {"/a/*", "/a/b/c", false},
      {"/a/**", "/a/b/c", true},       {"/a/**", "/a", false},
      {"/a/**/v.mp4", "/a/v.mp4", true}, {"/a/**/v.mp4", "/a/x/y/v.mp4", true},
      {"/p/*/traces/*/video.mp4", "/p/1/traces/2/video.mp4", true},
      {"/p/*/traces/*/video.mp4", "/p/1/traces/2/3/video.mp4", false},
      {"/a/\\*", "/a/*", true},        {"/a/\\*", "/a/b", false},
      {"/a/?", "/a/b", true},          {"/a/?", "/a/", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.path);
    EXPECT_EQ(fw::glob_match(c.pattern, c.path), c.match);
  }
}

// Going up from the root stays at the root: "/a/b/../../.." removes b, then a, then has nothing
// left to remove. Dots count when they are the whole component, so "..b" and "b.." are ordinary
// names.
TEST(NormalForm, TakesDotsAndDoubledSlashesAndLeavesNamesThatMerelyHoldDots) {
  const struct {
    const char* text;
    const char* normal;
  } cases[] = {
      {"/a/b", "/a/b"},     {"/a/b/", "/a/b"},   {"/a//b", "/a/b"},   {"/a/./b", "/a/b"},
      {"/a/../b", "/b"},    {"/a/..", "/"},      {"/a/.", "/a"},      {"/", "/"},
      {"/..", "/"},         {"/a/.b", "/a/.b"},  {"/a/..b", "/a/..b"}, {"/a/b..", "/a/b.."},
      {"/a/b/../../..", "/"}, {"/a/b/./", "/a/b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fw::normal_form(c.text), c.normal);
  }
}

TEST(FsScope, EveryPatternJudgesAPathAsMatchingItWould) {
  // "<folder>/**" is judged by its prefix; the answer must not change with that.
  const char* patterns[] = {"/data", "/data/**", "/**", "/da*/**", "/data/\\*x/**", "/data/**/v.mp4", "/data/*"};
  const char* paths[] = {"/data", "/data/", "/data/a", "/data/a/b", "/database/a", "/", "/other", "/data/*x/y",
                         "/data/ax/y", "/data/v.mp4", "/dat"};
  for (const char* pattern : patterns) {
    // A new scope for each pattern keeps an earlier allowance from hiding a wrong answer for this
    // one.
    fw::FsScope scope;
    scope.allow_pattern(pattern);
    for (const char* path : paths) {
      SCOPED_TRACE(std::string(pattern) + " ~ " + path);
      // glob_match serves as the reference. The pairs aim at places where a prefix test could
      // differ: the bare folder, a trailing slash, a name that merely starts alike such as
      // /database, and an escaped star inside the prefix.
      EXPECT_EQ(scope.allows_resolved(path, fw::FsAccess::Read), fw::glob_match(pattern, path));
    }
  }
}

TEST(FsScope, AllowedFolderCoversItselfAndBelowButNotItsNeighbours) {
  fw::FsScope scope;
  // The trailing slash must not become part of the stored name, or the folder itself would be
  // missed. The match must still end at a component, which keeps projects-old out.
  scope.allow_directory("/home/u/data/projects/", true);
  EXPECT_TRUE(scope.is_allowed("/home/u/data/projects"));
  EXPECT_TRUE(scope.is_allowed("/home/u/data/projects/p/terrains/t.bin"));
  EXPECT_FALSE(scope.is_allowed("/home/u/data/projects-old/x"));
  // The text begins with the allowed folder, but going up one step leads to /home/u/data/secret.
  EXPECT_FALSE(scope.is_allowed("/home/u/data/projects/../secret"));
  EXPECT_FALSE(scope.is_allowed("relative/path"));
  EXPECT_THROW(scope.allow_directory("relative", true), fw::Error);
}

TEST(FsScope, GlobCharactersInAnAllowedFolderNameAreLiteral) {
  fw::FsScope scope;
  // With false the folder covers its direct entries and nothing deeper. The name has to be escaped
  // on its way into a pattern: read as a glob, [x]* would also match xyz.
  scope.allow_directory("/data/[x]*", false);
  EXPECT_TRUE(scope.is_allowed("/data/[x]*/file"));
  EXPECT_FALSE(scope.is_allowed("/data/xyz/file"));
  EXPECT_FALSE(scope.is_allowed("/data/[x]*/deeper/file"));
}

TEST(FsScope, ForbiddenPatternsWin) {
  fw::FsScope scope;
  scope.allow_pattern("/docs/**");
  // Both patterns match /docs/private/b.txt, and the forbidding one decides.
  scope.forbid_pattern("/docs/private/**");
  EXPECT_TRUE(scope.is_allowed("/docs/a.txt"));
  EXPECT_FALSE(scope.is_allowed("/docs/private/b.txt"));
}

TEST(FsScope, RelativeAllowPatternIsRefused) {
  fw::FsScope scope;
  // A pattern without a leading slash is thrown back. The check after it makes sure the refused
  // pattern left no trace, since ** would otherwise let /etc/passwd through.
  EXPECT_THROW(scope.allow_pattern("**"), fw::Error);
  EXPECT_FALSE(scope.is_allowed("/etc/passwd"));
}

// A real tree: root/allowed (in scope) beside root/outside, with links between them.
class ResolvedScope : public testing::Test {
 protected:
  void SetUp() override {
    // The temporary folder may itself be reached through a link, as /tmp is on macOS. Expected
    // paths are compared with resolved ones, so the root has to be resolved too.
    root_ = fs::canonical(home_.root());
    fs::create_directories(allowed() / "sub");
    fs::create_directories(outside());
    std::ofstream(allowed() / "sub" / "in.txt") << "in";
    std::ofstream(outside() / "secret.txt") << "secret";
    fs::create_directory_symlink(outside(), allowed() / "escape");
    // The target does not exist, so an existence test that follows links would take this for a
    // free name in the scope, while creating the file would land outside.
    fs::create_symlink(outside() / "planted.txt", allowed() / "dangling");
    fs::create_directory_symlink(allowed() / "sub", outside() / "into-scope");
    // A link may be made before its target exists, which is how this pair can point at each other.
    fs::create_symlink(allowed() / "loop-b", allowed() / "loop-a");
    fs::create_symlink(allowed() / "loop-a", allowed() / "loop-b");
    // A relative target counts from the folder holding the link, so this leads to allowed/sub
    // whatever the working directory is.
    fs::create_directory_symlink("sub", allowed() / "relative-link");
    scope_.allow_directory(allowed(), true);
  }
  fs::path allowed() const { return root_ / "allowed"; }
  fs::path outside() const { return root_ / "outside"; }

  test::TempHome home_;
  fs::path root_;
  fw::FsScope scope_;
};

TEST_F(ResolvedScope, PathsAreJudgedWhereTheSystemWouldReachThem) {
  const struct {
    const char* name;
    fs::path path;
    bool allowed;
  } cases[] = {
      {"existing file", allowed() / "sub" / "in.txt", true},
      {"new file in an existing folder", allowed() / "sub" / "new.txt", true},
      {"new folder chain", allowed() / "a" / "b" / "c" / "new.txt", true},
      {"dot segments that stay inside", allowed() / "sub" / "." / ".." / "sub" / "in.txt", true},
      {"dot-dot out of the scope", allowed() / "sub" / ".." / ".." / "outside" / "secret.txt", false},
      {"dot-dot after a missing folder", allowed() / "missing" / ".." / ".." / "outside" / "secret.txt", false},
      {"link inside pointing outside", allowed() / "escape" / "secret.txt", false},
      {"new file through a link pointing outside", allowed() / "escape" / "new.txt", false},
      {"dangling link pointing outside", allowed() / "dangling", false},
      {"dot-dot after a link goes up from its target", allowed() / "escape" / ".." / "outside" / "secret.txt", false},
      {"dot-dot after a link into the scope", outside() / "into-scope" / ".." / "new.txt", true},
      {"link outside pointing inside", outside() / "into-scope" / "in.txt", true},
      {"relative link inside", allowed() / "relative-link" / "in.txt", true},
      {"link loop", allowed() / "loop-a" / "x", false},
      {"the folder itself, trailing slash", fs::path(allowed().string() + "/"), true},
      {"a neighbour sharing the name's start", root_ / "allowed-not" / "x", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(scope_.is_allowed(c.path), c.allowed) << c.path;
  }
}

TEST_F(ResolvedScope, FolderReachedThroughALinkIsAllowedByItsTarget) {
  fs::create_directory_symlink(allowed() / "sub", root_ / "shortcut");
  fw::FsScope scope;
  // The pattern is resolved when it is added: its folder part goes through the link and *.txt is
  // kept as written. The stored form names allowed/sub, so paths by either route match it.
  scope.allow_pattern((root_ / "shortcut").string() + "/*.txt");
  EXPECT_EQ(scope.allowed(), std::vector<std::string>{(allowed() / "sub").string() + "/*.txt"});
  EXPECT_TRUE(scope.is_allowed(allowed() / "sub" / "in.txt"));
  EXPECT_TRUE(scope.is_allowed(root_ / "shortcut" / "in.txt"));
  EXPECT_FALSE(scope.is_allowed(root_ / "shortcut" / "in.bin"));
}

TEST_F(ResolvedScope, WriteForbiddenFolderStaysReadable) {
  // The ban covers the folder itself, names below it that do not exist yet, and the route through
  // relative-link, since that leads into the folder. A neighbour such as other.txt stays writable.
  scope_.forbid_write_directory(allowed() / "sub");
  const struct {
    fs::path path;
    fw::FsAccess access;
    bool allowed;
  } cases[] = {
      {allowed() / "sub" / "in.txt", fw::FsAccess::Read, true},
      {allowed() / "sub" / "in.txt", fw::FsAccess::Write, false},
      {allowed() / "sub", fw::FsAccess::Write, false},
      {allowed() / "sub" / "new" / "deep.txt", fw::FsAccess::Write, false},
      {allowed() / "relative-link" / "in.txt", fw::FsAccess::Write, false},
      {allowed() / "other.txt", fw::FsAccess::Write, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string() + (c.access == fw::FsAccess::Write ? " write" : " read"));
    EXPECT_EQ(scope_.is_allowed(c.path, c.access), c.allowed);
  }
}

TEST_F(ResolvedScope, ChecksNameTheOffendingPathAsGiven) {
  const fs::path inside = allowed() / "sub" / "in.txt";
  const fs::path escape = allowed() / "escape" / "secret.txt";
  scope_.forbid_write_directory(allowed() / "sub");
  // Gives an empty text when the step does not throw. An exception of another type passes through
  // and fails the test.
  auto error_of = [](auto&& step) -> std::string {
    try {
      step();
    } catch (const fw::Error& e) {
      return e.what();
    }
    return "";
  };
  EXPECT_EQ(error_of([&] { scope_.check(inside, fw::FsAccess::Read); }), "");
  // The message carries the path as the caller wrote it, although the decision rests on where the
  // link leads.
  EXPECT_EQ(error_of([&] { scope_.check(escape, fw::FsAccess::Read); }), "forbidden path: " + escape.string());
  // A copy may read from a read-only folder; a rename takes the file out of it.
  EXPECT_EQ(error_of([&] { scope_.check_copy(inside, allowed() / "copy.txt"); }), "");
  EXPECT_EQ(error_of([&] { scope_.check_copy(escape, allowed() / "copy.txt"); }),
            "forbidden path: " + escape.string());
  // The source is inside the scope and need not exist, so this refusal has to come from the
  // target.
  EXPECT_EQ(error_of([&] { scope_.check_copy(allowed() / "copy.txt", escape); }),
            "forbidden path: " + escape.string());
  EXPECT_EQ(error_of([&] { scope_.check_rename(inside, allowed() / "moved.txt"); }),
            "forbidden path: " + inside.string());
  EXPECT_EQ(error_of([&] { scope_.check_rename(allowed() / "a.txt", escape); }), "forbidden path: " + escape.string());
  EXPECT_EQ(error_of([&] { scope_.check(fs::path("sub/in.txt"), fw::FsAccess::Read); }), "forbidden path: sub/in.txt");
}

TEST_F(ResolvedScope, ResolvedFormIsWhereOpeningThePathLands) {
  // Opening a FIFO for reading normally blocks until a writer comes, so a resolver that opened it
  // that way would hang the test.
  ASSERT_EQ(::mkfifo((allowed() / "pipe").c_str(), 0600), 0);
  fs::create_symlink(allowed() / "sub" / "in.txt", allowed() / "to-file");
  const struct {
    const char* name;
    fs::path path;
    // Empty when the path cannot be resolved, as with a link loop or a relative path. A missing
    // name is no such case: it is kept below the resolved folder.
    std::optional<fs::path> resolved;
  } cases[] = {
      {"an existing file", allowed() / "sub" / "in.txt", allowed() / "sub" / "in.txt"},
      {"a file through a link to it", allowed() / "to-file", allowed() / "sub" / "in.txt"},
      {"a file through a linked folder", outside() / "into-scope" / "in.txt", allowed() / "sub" / "in.txt"},
      {"a new name in a linked folder", allowed() / "escape" / "new.txt", outside() / "new.txt"},
      {"a new name after dot-dot through a link", allowed() / "escape" / ".." / "allowed" / "n.txt", allowed() / "n.txt"},
      {"a new name under a missing folder", allowed() / "missing" / "n.txt", allowed() / "missing" / "n.txt"},
      {"a FIFO, without waiting for a writer", allowed() / "pipe", allowed() / "pipe"},
      {"a folder with a trailing slash", fs::path(allowed().string() + "/sub/"), allowed() / "sub"},
      {"doubled slashes", fs::path(allowed().string() + "//sub//in.txt"), allowed() / "sub" / "in.txt"},
      {"a name under a file", allowed() / "sub" / "in.txt" / "x", allowed() / "sub" / "in.txt" / "x"},
      {"the root's parent", fs::path("/../") / root_.relative_path() / "allowed", allowed()},
      {"a link loop in the folder part", allowed() / "loop-a" / "x", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fw::resolve_existing_prefix(c.path), c.resolved) << c.path;
  }
}

TEST_F(ResolvedScope, ResolvedFormKeepsTheMissingRestInNormalForm) {
  // escape leads to outside. new is missing there, so the rest, new/./x.txt, is added as text with
  // its dot segment removed.
  EXPECT_EQ(fw::resolve_existing_prefix(allowed() / "escape" / "new" / "." / "x.txt"), outside() / "new" / "x.txt");
  // The last link is followed though its target is missing; stopping at the link would give a
  // place inside the scope, while a write would land in outside.
  EXPECT_EQ(fw::resolve_existing_prefix(allowed() / "dangling"), outside() / "planted.txt");
  EXPECT_EQ(fw::resolve_existing_prefix("relative"), std::nullopt);
  EXPECT_EQ(fw::resolve_existing_prefix(allowed() / "loop-b"), std::nullopt);
}

}  // namespace
