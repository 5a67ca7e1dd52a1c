#include "gebco/gebco_map_tile.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <thread>

#include "framework/core/util/error.hpp"
#include "framework/core/net/https_client.hpp"
#include "framework/core/util/json.hpp"
#include "support/https_standin.hpp"

namespace {

using fw::Json;
using velmora::GebcoMapTileRequest;

// The corners are west, south, east, north, the order BBOX takes in WMS 1.1.1. The fractions are
// exact in binary, so their printed form is exact too.
const GebcoMapTileRequest kTile{"GEBCO_LATEST_2", -28.125, 29.5, -27.5, 30.25, 256};

TEST(GebcoMapTileUrl, AsksForATransparentPngInGeographicDegrees) {
  EXPECT_EQ(velmora::gebco_map_tile_url("https://wms.example/mapserv", kTile),
            "https://wms.example/mapserv?SERVICE=WMS&VERSION=1.1.1&REQUEST=GetMap&LAYERS=GEBCO_LATEST_2&STYLES="
            "&SRS=EPSG:4326&BBOX=-28.125,29.5,-27.5,30.25&WIDTH=256&HEIGHT=256&FORMAT=image/png&TRANSPARENT=TRUE");
}

// The layer must match a known name in full. It becomes part of the query, so a name carrying
// "&LAYERS=x" would otherwise add a parameter of its own. Sizes 0 and 513 lie just outside the
// range, and 512 must still pass.
TEST(GebcoMapTileUrl, RefusesOtherLayersAndSizes) {
  const struct {
    const char* layer;
    std::uint32_t size;
    const char* message;
  } cases[] = {
      {"GEBCO_LATEST", 256, "Unknown GEBCO map layer: GEBCO_LATEST."},
      {"GEBCO_LATEST_2&LAYERS=x", 256, "Unknown GEBCO map layer: GEBCO_LATEST_2&LAYERS=x."},
      {"GEBCO_LATEST_TID", 0, "A map tile is 1 to 512 pixels wide."},
      {"GEBCO_LATEST_TID", 513, "A map tile is 1 to 512 pixels wide."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layer);
    GebcoMapTileRequest request = kTile;
    request.layer = c.layer;
    request.size = c.size;
    try {
      velmora::gebco_map_tile_url("https://wms.example/mapserv", request);
      ADD_FAILURE() << "accepted";
    } catch (const fw::Error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  GebcoMapTileRequest largest = kTile;
  largest.size = 512;
  EXPECT_NO_THROW(velmora::gebco_map_tile_url("https://wms.example/mapserv", largest));
}

// An empty variable counts as unset and gives the default endpoint.
TEST(GebcoWmsSettings, ReadTheEndpointFromTheEnvironment) {
  ::unsetenv(velmora::kGebcoWmsUrlVariable);
  EXPECT_EQ(velmora::gebco_wms_settings_from_environment().endpoint, "https://wms.gebco.net/mapserv");
  ::setenv(velmora::kGebcoWmsUrlVariable, "", 1);
  EXPECT_EQ(velmora::gebco_wms_settings_from_environment().endpoint, "https://wms.gebco.net/mapserv");
  ::setenv(velmora::kGebcoWmsUrlVariable, "https://127.0.0.1:9/mapserv", 1);
  EXPECT_EQ(velmora::gebco_wms_settings_from_environment().endpoint, "https://127.0.0.1:9/mapserv");
  ::unsetenv(velmora::kGebcoWmsUrlVariable);
}

class GebcoMapTileFetch : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv(fw::kExtraCaBundleVariable, standin.ca_bundle().c_str(), 1); }
  void TearDown() override { ::unsetenv(fw::kExtraCaBundleVariable); }
  velmora::GebcoWmsSettings at(const std::string& mode) {
    velmora::GebcoWmsSettings settings;
    settings.endpoint = standin.url("/" + mode + "/mapserv");
    return settings;
  }
  std::string log_path() const { return (standin.dir() / "certs" / "requests.log").string(); }
  test::HttpsStandIn standin{WMS_STANDIN_SCRIPT};
};

TEST_F(GebcoMapTileFetch, ReturnsThePngAndSendsExactlyTheGetMapParameters) {
  velmora::GebcoWmsSettings settings;
  settings.endpoint = standin.url("/mapserv");
  const auto png = velmora::fetch_gebco_map_tile(kTile, settings);
  // A PNG starts with an 8-byte signature whose second byte is 'P'. The size check comes first so
  // that the index is valid.
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  std::ifstream log(log_path());
  std::string line;
  ASSERT_TRUE(std::getline(log, line));
  EXPECT_EQ(Json::parse(line)["params"],
            Json::parse(R"({"SERVICE":"WMS","VERSION":"1.1.1","REQUEST":"GetMap","LAYERS":"GEBCO_LATEST_2",
              "STYLES":"","SRS":"EPSG:4326","BBOX":"-28.125,29.5,-27.5,30.25","WIDTH":"256","HEIGHT":"256",
              "FORMAT":"image/png","TRANSPARENT":"TRUE"})"));
}

TEST_F(GebcoMapTileFetch, RefusesAnOversizedOrNonPngBody) {
  const struct {
    const char* mode;
    const char* message;
  } cases[] = {
      {"big", "The GEBCO map tile is longer than 4194304 bytes."},
      {"not-png", "The GEBCO map service did not answer with a PNG image."},
      // Followed, a redirect could take the request to any other host.
      {"redirect", "GEBCO map service returned HTTP 302 Found."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    try {
      velmora::fetch_gebco_map_tile(kTile, at(c.mode));
      ADD_FAILURE() << "accepted";
    } catch (const fw::Error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  std::ifstream log(log_path());
  for (std::string line; std::getline(log, line);) EXPECT_NE(Json::parse(line)["mode"], "normal") << "followed";
}

TEST_F(GebcoMapTileFetch, KeepsASeventhRequestWaitingWhileSixAreOut) {
  std::vector<std::future<std::size_t>> tiles;
  for (int i = 0; i < 7; ++i)
    tiles.push_back(std::async(std::launch::async, [&] { return velmora::fetch_gebco_map_tile(kTile, at("hold")).size(); }));
  auto stats = [&] { return Json::parse(standin.get("/stats")); };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (stats()["inFlight"] != 6 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Long enough for a seventh request to reach the stand-in, were it sent.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // These checks must not be ASSERTs: returning before /release would leave the held requests
  // open, and the destructors of the async futures wait for their threads. After the release the
  // seventh goes out, giving 7 requests in total but never more than 6 at once.
  EXPECT_EQ(stats()["requests"], 6);
  standin.get("/release");
  for (auto& tile : tiles) EXPECT_GT(tile.get(), 8u);
  EXPECT_EQ(stats()["maxInFlight"], 6);
  EXPECT_EQ(stats()["requests"], 7);
}

}  // namespace
