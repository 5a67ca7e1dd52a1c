#include "geolocation/geolocation_lookup.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/core/util/error.hpp"
#include "framework/core/net/https_client.hpp"
#include "framework/core/util/json.hpp"
#include "support/https_standin.hpp"

namespace {

using fw::Json;

TEST(GeolocationServiceHost, NamesTheHostOnly) {
  const struct {
    const char* url;
    const char* host;
  } cases[] = {
      {"https://ipwho.is/", "ipwho.is"},
      {"https://127.0.0.1:8443/ok/", "127.0.0.1"},
      {"https://user:secret@geo.example:99?x=1", "geo.example"},
      {"https://[::1]:8443/", "[::1]"},
      {"not a url", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(velmora::geolocation_service_host(c.url), c.host) << c.url;
}

TEST(GeolocationSettings, ReadTheAddressFromTheEnvironment) {
  ::unsetenv(velmora::kGeolocationUrlVariable);
  EXPECT_EQ(velmora::geolocation_settings_from_environment().url, "https://ipwho.is/");
  ::setenv(velmora::kGeolocationUrlVariable, "https://127.0.0.1:9/", 1);
  EXPECT_EQ(velmora::geolocation_settings_from_environment().url, "https://127.0.0.1:9/");
  ::unsetenv(velmora::kGeolocationUrlVariable);
  EXPECT_EQ(velmora::GeolocationSettings{}.timeout, std::chrono::seconds(10));
}

class GeolocationLookup : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv(fw::kExtraCaBundleVariable, standin.ca_bundle().c_str(), 1); }
  void TearDown() override { ::unsetenv(fw::kExtraCaBundleVariable); }
  velmora::GeolocationSettings at(const std::string& mode) {
    velmora::GeolocationSettings settings;
    settings.url = standin.url("/" + mode + "/");
    return settings;
  }
  test::HttpsStandIn standin{GEOLOCATION_STANDIN_SCRIPT};
};

TEST_F(GeolocationLookup, HandsOverStatusAndBodyWithoutCookieReferrerOrCache) {
  const struct {
    const char* mode;
    long status;
  } cases[] = {{"ok", 200}, {"refused", 200}, {"not-json", 200}, {"error-500", 500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const auto reply = velmora::lookup_geolocation(at(c.mode));
    EXPECT_EQ(reply.status, c.status);
    EXPECT_FALSE(reply.body.empty());
  }
  EXPECT_EQ(Json::parse(velmora::lookup_geolocation(at("ok")).body)["city"], "Ponta Delgada");
  for (const Json& request : Json::parse(standin.get("/control/requests"))) {
    const Json& headers = request["headers"];
    EXPECT_FALSE(headers.contains("cookie"));
    EXPECT_FALSE(headers.contains("referer"));
    EXPECT_EQ(headers.value("cache-control", ""), "no-store");
  }
}

TEST_F(GeolocationLookup, RefusesABodyOver64KiB) {
  try {
    velmora::lookup_geolocation(at("oversized"));
    ADD_FAILURE() << "accepted";
  } catch (const fw::Error& e) {
    EXPECT_STREQ(e.what(), "The location service's answer is longer than 65536 bytes.");
  }
}

TEST_F(GeolocationLookup, FollowsNoRedirect) {
  try {
    velmora::lookup_geolocation(at("redirect"));
    ADD_FAILURE() << "followed";
  } catch (const fw::Error& e) {
    EXPECT_STREQ(e.what(), "The location service answered HTTP 302 Found; redirects are not followed.");
  }
  std::vector<std::string> paths;
  for (const Json& request : Json::parse(standin.get("/control/requests"))) paths.push_back(request["path"]);
  EXPECT_EQ(paths, std::vector<std::string>{"/redirect/"});
}

TEST_F(GeolocationLookup, GivesUpWhenTheServiceDoesNotAnswerInTime) {
  auto settings = at("slow");
  settings.timeout = std::chrono::milliseconds(400);
  try {
    velmora::lookup_geolocation(settings);
    ADD_FAILURE() << "accepted";
  } catch (const fw::Error& e) {
    EXPECT_STREQ(e.what(), "The location service did not answer in time.");
  }
}

}  // namespace
