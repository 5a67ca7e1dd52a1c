#include "gebco/gebco_commands.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "../lib/dispatcher/dispatcher_harness.hpp"
#include "framework/core/net/https_client.hpp"
#include "gebco/gebco_settings.hpp"
#include "gebco_standin.hpp"
#include "lib/program_modules.hpp"
#include "support/temp_home.hpp"

namespace {

using fw::Json;

// JSON has no notation for NaN or infinity, so such cells become null and keep their place in the
// row. The text is compared to fix the key order as well.
TEST(GebcoSubsetJson, WritesTheKeysInOrderAndNullForNonFiniteValues) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  velmora::GebcoSubset subset{-1.25, -1.0, 2.5, 3.0, 4, 1, {-4800.0, kNaN, 12.5, -kInf}};
  EXPECT_EQ(velmora::gebco_subset_json(subset).dump(),
            R"({"latMin":-1.25,"latMax":-1.0,"lonMin":2.5,"lonMax":3.0,"gridWidth":4,"gridHeight":1,)"
            R"("elevations":[-4800.0,null,12.5,null],"datasetVersion":"GEBCO_2026","resolutionArcsec":15.0})");
}

// The stand-in's rendezvous mode answers only while two of its requests are open at once, so
// both replies succeed only if the calls really run side by side.
TEST(GebcoFetchSubsetCommand, AnswersTwoCallsInFlight) {
  test::TempHome home;
  test::GebcoStandIn standin;
  ::setenv(velmora::kGebcoDatasetUrlVariable, standin.dataset_url("rendezvous").c_str(), 1);
  ::setenv(fw::kExtraCaBundleVariable, standin.ca_bundle().c_str(), 1);
  test::States states;
  // Both messages are handed over in one step, before any reply is awaited; waiting for the first
  // reply would leave the rendezvous without its second request. The variables set above stay in
  // place until both replies are in.
  test::Received received = test::run_app(
      states, velmora::make_program_commands(),
      {[&](fw::App& app, const std::shared_ptr<fw::Window>& main) {
         app.handle_page_message(main, nullptr,
                                 test::page_message(1, "gebco_fetch_subset",
                                                    R"({"latMin":10,"latMax":10.01,"lonMin":-20,"lonMax":-19.99})"));
         app.handle_page_message(main, nullptr,
                                 test::page_message(2, "gebco_fetch_subset",
                                                    R"({"latMin":-30,"latMax":-29.995,"lonMin":5,"lonMax":5.02})"));
       },
       [](const test::Received& r) { return r.reply_count() >= 2; }});
  ::unsetenv(velmora::kGebcoDatasetUrlVariable);
  ::unsetenv(fw::kExtraCaBundleVariable);

  // Sizes follow from 240 cells per degree, counting both end cells. The second call spans
  // longitude 5 to 5.02, columns 44400 to 44404 (185.02 * 240 = 44404.8, rounded down), so 5 wide,
  // and rows 14400 to 14401, so 2 high.
  const struct {
    std::uint64_t id;
    std::uint64_t width, height;
  } want[] = {{1, 3, 3}, {2, 5, 2}};
  for (const auto& w : want) {
    SCOPED_TRACE(w.id);
    const Json* reply = received.reply(w.id);
    ASSERT_NE(reply, nullptr);
    ASSERT_EQ((*reply)["ok"], true) << reply->dump();
    const Json& value = (*reply)["value"];
    std::vector<std::string> keys;
    for (const auto& item : value.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"latMin", "latMax", "lonMin", "lonMax", "gridWidth", "gridHeight",
                                              "elevations", "datasetVersion", "resolutionArcsec"}));
    EXPECT_EQ(value["gridWidth"], w.width);
    EXPECT_EQ(value["gridHeight"], w.height);
    EXPECT_EQ(value["elevations"].size(), w.width * w.height);
  }
}

}  // namespace
