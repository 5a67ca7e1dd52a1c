/*
 * Drives check_for_update and download_update against a local HTTPS server and watches the two
 * slots of UpdateState. A check reads the published manifest into the pending slot; a download
 * fetches the address in that record, verifies the signature and fills the downloaded slot. A test
 * therefore publishes, checks and downloads in that order, unless it writes a slot itself. The
 * server and its files are shared by the whole process, while slots, settings and signing key are
 * new for each test.
 */
#include "updates/update_commands.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/core/util/error.hpp"
#include "framework/core/net/https_client.hpp"
#include "minisign_signer.hpp"
#include "update_standin.hpp"

namespace {

using velmora::UpdateContext;
using velmora::UpdateState;

// One server for the whole process: it makes its certificates with openssl at start.
test::UpdateStandIn& server() {
  // Built at the first call. Files written by one test are still there for the next, so a test has
  // to publish what it reads.
  static test::UpdateStandIn instance;
  return instance;
}

// Byte i is (i * 131 + seed) mod 256: seed 1 starts 1, 132, 7 and seed 2 starts 2, 133, 8.
// Packages of equal size with these two seeds differ at every byte, which gives a tampered package
// of unchanged length.
std::vector<std::uint8_t> package_of(std::size_t size, std::uint8_t seed) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 131 + seed) & 0xff);
  return bytes;
}

class UpdateCommands : public ::testing::Test {
 protected:
  static constexpr std::chrono::milliseconds kOrdinaryStall{10'000};
  static constexpr std::chrono::milliseconds kShortStall{800};
  // The short timeout is chosen by the expected text, which must be exactly "timed out"; other
  // cases keep the long one, so slowness can't replace the failure they wait for.
  void use_stall_timeout_for(const std::string& expected) {
    context_.settings.stall_timeout = expected == "timed out" ? kShortStall : kOrdinaryStall;
  }

  void SetUp() override {
    ::setenv(fw::kExtraCaBundleVariable, server().ca_bundle().c_str(), 1);
    // The unreachable-host cases must meet no proxy on their way.
    ::setenv("no_proxy", "*", 1);
    ::setenv("NO_PROXY", "*", 1);
    // The part after "files/" is a path below the server's root, so the stable manifest is the
    // file velmora3/stable/latest.json that write_manifest creates.
    context_.settings.base_url = server().url("files/velmora3");
    // Long enough that a loaded machine never stalls an ordinary request; the stall cases
    // shorten it for themselves.
    context_.settings.stall_timeout = kOrdinaryStall;
    // Ties the context to signer_: what another signer signs must be refused.
    context_.public_key = signer_.public_key_setting();
    context_.current_version = "3.4.0";
  }

  // Writes a package and a manifest on `channel` that offers it at `package_route`.
  std::vector<std::uint8_t> publish(const std::string& channel, const std::string& version, std::size_t size,
                                    const std::string& package_route = "files/packages/p.tar.gz",
                                    std::uint8_t seed = 1) {
    // The file name is fixed, so each publish replaces the package before it. package_route
    // changes only the address in the manifest, and so how the same file is delivered.
    auto package = package_of(size, seed);
    server().write("packages/p.tar.gz", package);
    write_manifest(channel, version, server().url(package_route), signer_.sign(package));
    return package;
  }

  // Takes address and signature unchecked, so a test can offer a package with a signature that
  // doesn't belong to it.
  void write_manifest(const std::string& channel, const std::string& version, const std::string& url,
                      const std::string& signature) {
    fw::Json manifest = {{"version", version},
                         {"notes", "Sonar overlay fixes"},
                         {"pub_date", "2026-12-01T08:30:00Z"},
                         {"platforms", {{"linux-x86_64", {{"url", url}, {"signature", signature}}}}}};
    server().write("velmora3/" + channel + "/latest.json", manifest.dump());
  }

  fw::Json check(const std::string& channel = "stable") {
    return velmora::check_for_update(state_, context_, channel);
  }

  // Returns the message of a failed check, or an empty string when the check went through, with or
  // without an update.
  std::string check_error(const std::string& channel = "stable") {
    try {
      check(channel);
      return "";
    } catch (const fw::Error& e) {
      return e.what();
    }
  }

  // Empties messages_ first, so afterwards it holds just what this call sent, even if the call
  // failed. Returns an empty string on success.
  std::string download() {
    messages_.clear();
    try {
      velmora::download_update(state_, context_.settings, [&](const fw::Json& m) { messages_.push_back(m); });
      return "";
    } catch (const fw::Error& e) {
      return e.what();
    }
  }

  bool has_pending() { return state_.pending.with([](auto& s) { return s.has_value(); }); }
  // Copies the slot's content out, so comparisons work on a copy and not inside the callback.
  std::optional<std::vector<std::uint8_t>> downloaded() {
    return state_.downloaded.with([](auto& s) { return s; });
  }
  void fill_downloaded(std::vector<std::uint8_t> bytes) {
    state_.downloaded.with([&](auto& s) { s = std::move(bytes); });
  }

  test::MinisignSigner signer_;
  UpdateContext context_;
  UpdateState state_;
  std::vector<fw::Json> messages_;
};

TEST_F(UpdateCommands, CheckRepliesUpdateInfoForANewerReleaseOnly) {
  publish("stable", "3.10.0", 10);
  // Comparing the dumped text pins the order of the keys along with the values.
  EXPECT_EQ(check().dump(),
            R"({"version":"3.10.0","currentVersion":"3.4.0","notes":"Sonar overlay fixes","date":"2026-12-01T08:30:00Z"})");
  EXPECT_TRUE(has_pending());

  // The same version, an older one, and a pre-release of the running version, which semver places
  // below it.
  for (const char* version : {"3.4.0", "3.3.9", "3.4.0-rc.1"}) {
    // Fills both slots again in each round; otherwise there would be nothing for the second check
    // to empty.
    publish("stable", "3.10.0", 10);
    ASSERT_FALSE(check().is_null());
    fill_downloaded({1, 2, 3});
    publish("stable", version, 10);
    EXPECT_TRUE(check().is_null()) << version;
    EXPECT_FALSE(has_pending()) << version;
    EXPECT_FALSE(downloaded()) << version;
  }
}

TEST_F(UpdateCommands, CheckReadsEachChannelAndTheTopLevelLocation) {
  publish("stable", "3.5.0", 10);
  // This manifest has no platforms, notes or date: the address is read from the top level and the
  // two absent fields come back as null.
  server().write("velmora3/beta/latest.json",
                 R"({"version":"3.6.0-beta.1","url":"https://127.0.0.1/x","signature":"s"})");
  EXPECT_EQ(check("beta").dump(), R"({"version":"3.6.0-beta.1","currentVersion":"3.4.0","notes":null,"date":null})");
  // The stable channel still answers with its own file after the beta one was read.
  EXPECT_EQ(check("stable").at("version"), "3.5.0");
}

TEST_F(UpdateCommands, NoContentMeansNoUpdateAndEmptiesBothSlots) {
  publish("stable", "3.10.0", 10);
  ASSERT_FALSE(check().is_null());
  fill_downloaded({1});
  // From here on the manifest request is answered with status 204 and no body.
  context_.settings.base_url = server().url("status/204/velmora3");
  EXPECT_TRUE(check().is_null());
  EXPECT_FALSE(has_pending());
  EXPECT_FALSE(downloaded());
  EXPECT_EQ(download(), "No update to download -- check for updates first.");
}

TEST_F(UpdateCommands, FailedChecksLeaveBothSlotsAsTheyWere) {
  publish("stable", "3.10.0", 10);
  ASSERT_FALSE(check().is_null());
  // A recognisable byte, so the loop can tell kept content from replaced content.
  fill_downloaded({7});
  // The cases fail at different stages: the channel name, the HTTP status, the manifest's text,
  // the connection, the name lookup and the wait for an answer. The .invalid domain is reserved
  // and doesn't resolve.
  struct Case {
    std::string base;
    const char* channel;
    std::string expected_part;
  } cases[] = {
      {server().url("files/velmora3"), "Beta", "Unknown update channel: Beta"},
      {server().url("files/velmora3"), "", "Unknown update channel: "},
      {server().url("status/404/velmora3"), "stable", "Checking for updates failed: the server answered 404 Not Found"},
      {server().url("status/500/velmora3"), "stable", "500 Internal Server Error"},
      {server().url("files/broken"), "stable", "Reading the update manifest failed: "},
      {server().refused_url("velmora3"), "stable", "connect"},
      {"https://no-such-host.invalid/velmora3", "stable", "dns"},
      {server().url("stall/velmora3"), "stable", "timed out"},
  };
  // JSON that breaks off after the colon but is served normally, so the failure comes from reading
  // it and not from the transfer.
  server().write("broken/stable/latest.json", "{\"version\":");
  for (const auto& c : cases) {
    context_.settings.base_url = c.base;
    use_stall_timeout_for(c.expected_part);
    const std::string text = check_error(c.channel);
    EXPECT_NE(text.find(c.expected_part), std::string::npos) << c.base << " gave " << text;
    EXPECT_TRUE(has_pending()) << c.base;
    EXPECT_EQ(downloaded(), std::vector<std::uint8_t>{7}) << c.base;
  }
}

TEST_F(UpdateCommands, DownloadSendsCumulativeProgressThenFinishedAndKeepsTheVerifiedPackage) {
  // The same bytes are delivered in two ways: with a length known in advance, and chunked, where
  // the total has to be reported as null.
  for (const char* route : {"files/packages/p.tar.gz", "chunked/packages/p.tar.gz"}) {
    const bool chunked = std::string(route).starts_with("chunked");
    const auto package = publish("stable", "3.10.0", 200'000, route);
    // Also drops the bytes of the first round. They equal those of the second, so left in place
    // they could hide a download that stored nothing.
    ASSERT_FALSE(check().is_null());
    ASSERT_EQ(download(), "") << route;
    // At least one progress message and the closing one.
    ASSERT_GE(messages_.size(), 2u);
    EXPECT_EQ(messages_.back().dump(), R"({"event":"finished"})");
    std::uint64_t last = 0;
    // Leaves out the last message, the "finished" checked above.
    for (std::size_t i = 0; i + 1 < messages_.size(); ++i) {
      const auto& m = messages_[i];
      ASSERT_EQ(m.at("event"), "progress");
      const auto now = m.at("data").at("downloaded").get<std::uint64_t>();
      // Counts are running totals that must grow with each message, so neither an empty step nor a
      // repeated one is allowed; the last has to equal the package size.
      EXPECT_GT(now, last);
      last = now;
      if (chunked) EXPECT_TRUE(m.at("data").at("total").is_null());
      else EXPECT_EQ(m.at("data").at("total"), package.size());
    }
    EXPECT_EQ(last, package.size()) << route;
    EXPECT_EQ(downloaded(), package) << route;
    EXPECT_TRUE(has_pending());
  }
}

TEST_F(UpdateCommands, BadSignaturesAreRefusedAndKeepAnEarlierPackage) {
  const auto good = publish("stable", "3.10.0", 5000);
  ASSERT_FALSE(check().is_null());
  ASSERT_EQ(download(), "");

  test::MinisignSigner other;
  // As long as the good package but different in content, so the length gives nothing away.
  const auto tampered = package_of(5000, 2);
  // Each case breaks one thing: the signature belongs to other bytes, or it fits the bytes but
  // comes from another key, or only the trusted comment was altered after signing.
  struct Case {
    const char* name;
    std::string signature;
    const char* expected;
  } cases[] = {
      {"tampered package", signer_.sign(good), "The signature verification failed"},
      {"foreign key", other.sign(tampered), "The signature was created with a different key than the one provided"},
      {"changed trusted comment", signer_.sign_then_change_comment(tampered),
       "The signature verification failed: the trusted comment's signature does not match"},
  };
  for (const auto& c : cases) {
    server().write("packages/p.tar.gz", tampered);
    write_manifest("stable", "3.10.0", server().url("files/packages/p.tar.gz"), c.signature);
    // A new check would drop the good bytes; swap the record's signature in place instead.
    velmora::UpdateState fresh;
    ASSERT_FALSE(velmora::check_for_update(fresh, context_, "stable").is_null());
    const auto record = fresh.pending.with([](auto& s) { return s; });
    state_.pending.with([&](auto& s) { s = record; });
    EXPECT_EQ(download(), c.expected) << c.name;
    // "finished" reports the end of the transfer, not acceptance: it arrives even though the
    // signature is then refused.
    EXPECT_EQ(messages_.back().dump(), R"({"event":"finished"})") << c.name;
    EXPECT_EQ(downloaded(), good) << c.name;
  }
}

TEST_F(UpdateCommands, DownloadFailuresNameTheirCause) {
  publish("stable", "3.10.0", 3000);
  // 1048577 bytes, one more than the 1 MiB cap, so it tests the limit at its edge.
  server().write("packages/big.bin", package_of((1 << 20) + 1, 3));
  ASSERT_FALSE(check().is_null());
  const auto record = state_.pending.with([](auto& s) { return *s; });
  // With a cap of 1000 the 3000-byte package is refused on both routes; the chunked one announces
  // no total, so the received bytes must be counted. One case starts on https and fails when
  // redirected to http, while the last is refused for its own address.
  struct Case {
    std::string url;
    std::uint64_t cap;
    std::string expected_part;
  } cases[] = {
      {server().url("files/packages/missing.tar.gz"), 1 << 20, "Download request failed with status: 404 Not Found"},
      {server().url("files/packages/p.tar.gz"), 1000, "Downloading the update failed: the package is larger than 1000 bytes"},
      {server().url("chunked/packages/p.tar.gz"), 1000, "Downloading the update failed: the package is larger than 1000 bytes"},
      {server().url("files/packages/big.bin"), 1 << 20, "Downloading the update failed: the package is larger than 1 MiB"},
      {server().url("stall/p.tar.gz"), 1 << 20, "timed out"},
      {server().refused_url("p.tar.gz"), 1 << 20, "connect"},
      {server().url("redirect-http/packages/p.tar.gz"), 1 << 20, "Downloading the update failed: error sending request: Protocol \"http\""},
      {"http://127.0.0.1/p.tar.gz", 1 << 20, "Downloading the update failed: the address is not https"},
  };
  for (const auto& c : cases) {
    // Only the address changes. The signature still fits p.tar.gz, so the size cap is the one
    // reason to refuse that file.
    auto changed = record;
    changed.url = c.url;
    state_.pending.with([&](auto& s) { s = changed; });
    context_.settings.max_package_bytes = c.cap;
    use_stall_timeout_for(c.expected_part);
    const std::string text = download();
    EXPECT_NE(text.find(c.expected_part), std::string::npos) << c.url << " gave " << text;
    EXPECT_FALSE(downloaded()) << c.url;
  }
}

TEST_F(UpdateCommands, ACheckAfterADownloadDropsTheBytes) {
  publish("stable", "3.10.0", 100);
  ASSERT_FALSE(check().is_null());
  ASSERT_EQ(download(), "");
  ASSERT_TRUE(downloaded());
  // The same version is offered again, yet the bytes go: a check renews the record and doesn't
  // compare it with the one before.
  ASSERT_FALSE(check().is_null());
  EXPECT_TRUE(has_pending());
  EXPECT_FALSE(downloaded());
}

TEST_F(UpdateCommands, PoisonedSlotsAnswerTheLockError) {
  publish("stable", "3.10.0", 100);
  // A callback that throws poisons its slot: with passes the exception on, and later use of the
  // slot answers with the lock error. The check that follows must then leave no pending record
  // behind either.
  EXPECT_THROW(state_.downloaded.with([](auto&) -> int { throw std::runtime_error("boom"); }), std::runtime_error);
  EXPECT_EQ(check_error(), "internal lock error");
  EXPECT_FALSE(has_pending());
  EXPECT_THROW(state_.pending.with([](auto&) -> int { throw std::runtime_error("boom"); }), std::runtime_error);
  EXPECT_EQ(download(), "internal lock error");
}

}  // namespace
