/*
 * Checks how the manifest address is built and how a manifest body becomes an update record, on
 * plain strings without a server. read_update_manifest has three outcomes that the tests keep
 * apart: a record for a newer version, an empty optional for one that isn't newer, and an
 * fw::Error for a body that can't be used.
 */
#include "updates/update_manifest.hpp"

#include <gtest/gtest.h>

#include "framework/core/util/error.hpp"

namespace {

using velmora::read_update_manifest;
using velmora::update_endpoint;

// Takes any callable and drops its result; an empty string means that no fw::Error was thrown.
std::string error_of(const auto& f) {
  try {
    f();
    return "";
  } catch (const fw::Error& e) {
    return e.what();
  }
}

TEST(UpdateEndpoint, AcceptsTheTwoChannelsExactly) {
  // expected holds either the address or the error's text, as the loop puts both into one string.
  // A slash at the end of the base isn't doubled, and a channel differing in case or by a trailing
  // space is refused.
  struct Case {
    const char* base;
    const char* channel;
    const char* expected;
  } cases[] = {
      {"https://u.example/velmora3", "stable", "https://u.example/velmora3/stable/latest.json"},
      {"https://u.example/velmora3/", "beta", "https://u.example/velmora3/beta/latest.json"},
      {"https://u.example/velmora3", "Beta", "Unknown update channel: Beta"},
      {"https://u.example/velmora3", "", "Unknown update channel: "},
      {"https://u.example/velmora3", "stable ", "Unknown update channel: stable "},
  };
  for (const auto& c : cases) {
    std::string got;
    try {
      got = update_endpoint(c.base, c.channel);
    } catch (const fw::Error& e) {
      got = e.what();
    }
    EXPECT_EQ(got, c.expected) << c.channel;
  }
  EXPECT_NE(error_of([] { update_endpoint("ftp://u.example", "stable"); }), "");
}

TEST(UpdateManifest, OffersOnlyNewerVersionsInSemverOrder) {
  // Parts compare as numbers: 3.20.0 is newer than 3.9.0 and rc.10 newer than rc.2, where
  // comparing text would say the opposite. A pre-release ranks below its release, and build
  // metadata such as +build.7 makes nothing newer.
  struct Case {
    const char* offered;
    const char* running;
    bool update;
  } cases[] = {
      {"3.20.0", "3.9.0", true},      {"3.9.0", "3.20.0", false},   {"3.20.0", "3.20.0", false},
      {"3.20.0", "3.20.0-rc.1", true}, {"3.20.0-rc.1", "3.20.0", false}, {"3.20.0-rc.10", "3.20.0-rc.2", true},
      {"3.20.0+build.7", "3.20.0", false}, {"4.0.0", "3.99.99", true},
  };
  for (const auto& c : cases) {
    const std::string body = std::string(R"({"version":")") + c.offered + R"(","url":"https://x/p","signature":"s"})";
    EXPECT_EQ(read_update_manifest(body, c.running).has_value(), c.update) << c.offered << " vs " << c.running;
  }
}

TEST(UpdateManifest, ReadsThePlatformEntryOrTheTopLevelLocation) {
  // The entry for another platform is listed too, so the right one must be found by its key. The
  // date also comes out normalised: .000+00:00 turns into Z.
  const auto platforms = read_update_manifest(
      R"({"version":"9.1.0","notes":"Fixes","pub_date":"2026-12-01T08:30:00.000+00:00","platforms":{
          "windows-x86_64":{"url":"https://x/win","signature":"w"},
          "linux-x86_64":{"url":"https://x/linux","signature":"l"}}})",
      "3.0.0");
  ASSERT_TRUE(platforms);
  EXPECT_EQ(velmora::update_info_json(*platforms).dump(),
            R"({"version":"9.1.0","currentVersion":"3.0.0","notes":"Fixes","date":"2026-12-01T08:30:00Z"})");
  EXPECT_EQ(platforms->url, "https://x/linux");
  EXPECT_EQ(platforms->signature, "l");

  const auto top = read_update_manifest(R"({"version":"9.1.0","url":"https://x/top","signature":"t"})", "3.0.0");
  ASSERT_TRUE(top);
  EXPECT_EQ(velmora::update_info_json(*top).dump(),
            R"({"version":"9.1.0","currentVersion":"3.0.0","notes":null,"date":null})");
  EXPECT_EQ(top->url, "https://x/top");
}

TEST(UpdateManifest, RefusesManifestsThatDoNotRead) {
  // The readable versions are newer than the running 3.0.0, so a missing address, platform or
  // signature can't pass as "no update".
  const char* bodies[] = {
      "not json",
      "[1,2]",
      R"({"url":"https://x/p","signature":"s"})",
      R"({"version":"three","url":"https://x/p","signature":"s"})",
      R"({"version":"9.0.0","signature":"s"})",
      R"({"version":"9.0.0","platforms":{"windows-x86_64":{"url":"https://x/w","signature":"w"}}})",
      R"({"version":"9.0.0","platforms":{"linux-x86_64":{"url":"https://x/l"}}})",
  };
  for (const char* body : bodies) {
    const std::string text = error_of([&] { read_update_manifest(body, "3.0.0"); });
    // rfind with position 0 matches at the start only, so this tests for the prefix.
    EXPECT_EQ(text.rfind("Reading the update manifest failed: ", 0), 0u) << body << " gave " << text;
  }
}

}  // namespace
