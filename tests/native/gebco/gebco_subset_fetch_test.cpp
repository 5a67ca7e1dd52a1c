#include "gebco/gebco_subset_fetch.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>

#include "framework/core/util/error.hpp"
#include "framework/core/net/https_client.hpp"
#include "gebco_standin.hpp"

namespace {

using namespace std::chrono_literals;
using velmora::GebcoBounds;
using velmora::GebcoSettings;

// Bounds on cell centres, so the window is exactly rows r0..r1 and columns c0..c1.
GebcoBounds centred(std::int64_t r0, std::int64_t r1, std::int64_t c0, std::int64_t c1) {
  return {velmora::gebco_row_centre(r0), velmora::gebco_row_centre(r1), velmora::gebco_column_centre(c0),
          velmora::gebco_column_centre(c1)};
}

// The small window most cases ask for: 3 rows by 4 columns on the flank of a seamount.
const GebcoBounds kSmall = centred(21500, 21502, 43300, 43303);

class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }
  ~ScopedVariable() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class GebcoSubsetFetch : public testing::Test {
 protected:
  static void SetUpTestSuite() { standin_ = new test::GebcoStandIn(); }
  static void TearDownTestSuite() {
    delete standin_;
    standin_ = nullptr;
  }
  void SetUp() override { trust_ = std::make_unique<ScopedVariable>(fw::kExtraCaBundleVariable, standin_->ca_bundle()); }

  static GebcoSettings settings(const std::string& url, std::chrono::milliseconds timeout = 20s) {
    GebcoSettings s;
    s.dataset_url = url;
    s.timeout = timeout;
    return s;
  }
  static std::string failure(const GebcoBounds& bounds, const GebcoSettings& s) {
    try {
      velmora::fetch_gebco_subset(bounds, s);
    } catch (const fw::Error& e) {
      return e.what();
    }
    return "(no failure)";
  }

  static test::GebcoStandIn* standin_;
  std::unique_ptr<ScopedVariable> trust_;
};
test::GebcoStandIn* GebcoSubsetFetch::standin_ = nullptr;

TEST_F(GebcoSubsetFetch, EachFaultGivesItsText) {
  auto capped = settings(standin_->dataset_url("endless"));
  capped.max_reply_bytes = 1 << 20;
  const struct {
    const char* name;
    GebcoSettings settings;
    std::string want;
    bool prefix_only;
  } cases[] = {
      {"error body under 200", settings(standin_->dataset_url("error-200")),
       "GEBCO service returned an error: Error {\n    code = 500;\n    message = \"Internal error in the dataset\";\n};",
       false},
      {"error body under 400", settings(standin_->dataset_url("error-400")),
       "GEBCO service returned HTTP 400 Bad Request.", false},
      {"invalid UTF-8", settings(standin_->dataset_url("bad-utf8")),
       "GEBCO service returned an error: Error {\n    code = 500;\n    message = \"caf\xEF\xBF\xBD\";\n};", false},
      {"404 with its own phrase", settings(standin_->dataset_url("not-found")),
       "GEBCO service returned HTTP 404 Not Found.", false},
      {"500 with its own phrase", settings(standin_->dataset_url("server-error")),
       "GEBCO service returned HTTP 500 Internal Server Error.", false},
      {"trailing comma", settings(standin_->dataset_url("trailing-comma")),
       "Invalid elevation value in GEBCO response: ''", false},
      {"short row", settings(standin_->dataset_url("short-row")),
       "GEBCO response had 11 elevation values, expected 12 (3x4).", false},
      {"no elevation block", settings(standin_->dataset_url("no-elevation")),
       "Unexpected GEBCO response format: elevation data block not found.", false},
      {"stall before the headers", settings(standin_->dataset_url("stall"), 2s), "GEBCO request timed out.",
       false},
      {"status before a stalled body", settings(standin_->dataset_url("status-stall"), 3s),
       "GEBCO service returned HTTP 503 Service Unavailable.", false},
      {"stall in the body", settings(standin_->dataset_url("stall-body"), 3s),
       "Failed to read GEBCO response: Operation timed out", true},
      {"cut connection", settings(standin_->dataset_url("cut")), "Failed to read GEBCO response: ", true},
      {"endless reply", capped, "Failed to read GEBCO response: the reply is longer than 1048576 bytes", false},
      {"refused port", settings(standin_->refused_dataset_url()),
       "Could not reach the GEBCO service -- check your Internet connection.", false},
      {"unresolvable host", settings("https://nosuch.invalid/GEBCO_2026.nc"),
       "Could not reach the GEBCO service -- check your Internet connection.", false},
      {"untrusted certificate", settings(standin_->untrusted_dataset_url()),
       "GEBCO request failed: SSL certificate problem: ", true},
      {"plain http", settings("http://127.0.0.1:1/GEBCO_2026.nc"), "GEBCO request failed: ", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = failure(kSmall, c.settings);
    if (c.prefix_only) {
      EXPECT_TRUE(text.starts_with(c.want)) << text;
      EXPECT_GT(text.size(), c.want.size()) << "no cause in: " << text;
    } else {
      EXPECT_EQ(text, c.want);
    }
  }
}

TEST_F(GebcoSubsetFetch, ReadsRepliesThatParse) {
  const struct {
    const char* mode;
    bool nan_corners;
  } cases[] = {{"normal", false}, {"crlf", false}, {"nan", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    auto subset = velmora::fetch_gebco_subset(kSmall, settings(standin_->dataset_url(c.mode)));
    EXPECT_EQ(subset.grid_width, 4u);
    EXPECT_EQ(subset.grid_height, 3u);
    ASSERT_EQ(subset.elevations.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) {
      double value = subset.elevations[i];
      if (c.nan_corners && (i == 0 || i == 11)) EXPECT_TRUE(std::isnan(value)) << i;
      else EXPECT_EQ(value, test::standin_elevation(21500 + i / 4, 43300 + i % 4)) << i;
    }
  }
}

TEST_F(GebcoSubsetFetch, RoundTripsAMillionCells) {
  auto subset = velmora::fetch_gebco_subset(centred(20000, 20999, 42800, 43799), settings(standin_->dataset_url("normal")));
  EXPECT_EQ(subset.grid_width, 1000u);
  EXPECT_EQ(subset.grid_height, 1000u);
  EXPECT_DOUBLE_EQ(subset.lat_min, (20000 + 0.5) / 240 - 90);
  EXPECT_DOUBLE_EQ(subset.lat_max, (20999 + 0.5) / 240 - 90);
  EXPECT_DOUBLE_EQ(subset.lon_min, (42800 + 0.5) / 240 - 180);
  EXPECT_DOUBLE_EQ(subset.lon_max, (43799 + 0.5) / 240 - 180);
  ASSERT_EQ(subset.elevations.size(), 1000000u);
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < subset.elevations.size(); ++i)
    if (subset.elevations[i] != test::standin_elevation(20000 + i / 1000, 42800 + i % 1000)) ++wrong;
  EXPECT_EQ(wrong, 0u);
}

// The refused port would answer "Could not reach" if any of these sent a request.
TEST_F(GebcoSubsetFetch, RefusesBadAreasBeforeAnyRequest) {
  const struct {
    GebcoBounds bounds;
    const char* want;
  } cases[] = {
      {centred(100, 1099, 5000, 6000),
       "Requested GEBCO area is too large (1000x1001 cells, max 1000000). Reduce the context margin."},
      {{10, 10, 1, 2}, "Invalid latitude range."},
      {{10, 11, 2, 2},
       "Invalid longitude range, or the requested area crosses the antimeridian (+-180 deg) -- not yet supported."},
      {{10, 11, 170, -170},
       "Invalid longitude range, or the requested area crosses the antimeridian (+-180 deg) -- not yet supported."},
  };
  for (const auto& c : cases) EXPECT_EQ(failure(c.bounds, settings(standin_->refused_dataset_url())), c.want);
}

TEST_F(GebcoSubsetFetch, TrustsTheTestCaOnlyThroughTheExtraBundle) {
  {
    ScopedVariable untrusting(fw::kExtraCaBundleVariable, std::nullopt);
    std::string text = failure(kSmall, settings(standin_->dataset_url("normal")));
    EXPECT_TRUE(text.starts_with("GEBCO request failed: SSL certificate problem: ")) << text;
  }
  {
    ScopedVariable missing(fw::kExtraCaBundleVariable, "/nonexistent/ca.pem");
    EXPECT_EQ(failure(kSmall, settings(standin_->dataset_url("normal"))),
              "Failed to construct HTTP client: Reading the extra CA bundle /nonexistent/ca.pem failed: No such file "
              "or directory (os error 2)");
  }
}

}  // namespace
