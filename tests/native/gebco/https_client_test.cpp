#include "framework/core/net/https_client.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "gebco_standin.hpp"

namespace {

using namespace std::chrono_literals;

TEST(HttpStatusText, UsesTheStandardPhrase) {
  const struct {
    long status;
    const char* want;
  } cases[] = {{200, "200 OK"}, {404, "404 Not Found"}, {500, "500 Internal Server Error"},
               {503, "503 Service Unavailable"}, {599, "599"}};
  for (const auto& c : cases) EXPECT_EQ(fw::http_status_text(c.status), c.want);
}

class HttpsGet : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    standin_ = new test::GebcoStandIn();
    ::setenv(fw::kExtraCaBundleVariable, standin_->ca_bundle().c_str(), 1);
  }
  static void TearDownTestSuite() {
    ::unsetenv(fw::kExtraCaBundleVariable);
    delete standin_;
  }
  static std::string url(const std::string& mode) {
    return standin_->dataset_url(mode) + ".ascii?elevation[0:1:1][0:1:1]";
  }
  static test::GebcoStandIn* standin_;
};
test::GebcoStandIn* HttpsGet::standin_ = nullptr;

TEST_F(HttpsGet, DeliversTheStatusBeforeTheBody) {
  std::vector<std::string> seen;
  std::string body;
  auto error = fw::https_get(
      {url("normal"), 10s},
      {[&](long status, std::int64_t length) {
         seen.push_back("headers " + std::to_string(status) + " " + std::to_string(length));
         return true;
       },
       [&](std::string_view chunk) {
         if (body.empty()) seen.push_back("body");
         body.append(chunk);
         return true;
       }});
  EXPECT_FALSE(error.has_value());
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "headers 200 " + std::to_string(body.size()));
  EXPECT_EQ(seen[1], "body");
}

TEST_F(HttpsGet, ClassifiesHowATransferEnded) {
  std::stop_source stop;
  std::jthread canceller([&] {
    std::this_thread::sleep_for(300ms);
    stop.request_stop();
  });
  const struct {
    const char* name;
    fw::HttpsRequest request;
    bool refuse_status;
    fw::HttpsFailure kind;
    bool after_headers;
  } cases[] = {
      {"cancelled", {url("stall"), 10s, 0ms, stop.get_token()}, false, fw::HttpsFailure::Cancelled, false},
      {"stopped by the status", {url("not-found"), 10s}, true, fw::HttpsFailure::Stopped, true},
      {"timed out", {url("stall-body"), 3s}, false, fw::HttpsFailure::TimedOut, true},
      {"unreachable", {standin_->refused_dataset_url(), 10s}, false, fw::HttpsFailure::Unreachable, false},
      {"untrusted", {standin_->untrusted_dataset_url(), 10s}, false, fw::HttpsFailure::Other, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto error = fw::https_get(c.request, {[&](long, std::int64_t) { return !c.refuse_status; }, {}});
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, c.kind) << error->text;
    EXPECT_EQ(error->after_headers, c.after_headers) << error->text;
    EXPECT_FALSE(error->text.empty());
  }
}

// TLS set-up on many threads at once, from a cold start, once crashed inside libcrypto.
TEST_F(HttpsGet, RunsManyTransfersAtOnce) {
  constexpr int kThreads = 32, kCallsEach = 3;
  std::atomic<int> ready = 0, delivered = 0;
  std::vector<std::string> failures(kThreads);
  {
    std::vector<std::jthread> workers;
    for (int t = 0; t < kThreads; ++t)
      workers.emplace_back([&, t] {
        // Start together so the first handshakes overlap.
        ready.fetch_add(1);
        while (ready.load() < kThreads) std::this_thread::yield();
        for (int i = 0; i < kCallsEach; ++i) {
          std::string body;
          auto error = fw::https_get({url("normal"), 20s}, {{}, [&](std::string_view chunk) {
                                                              body.append(chunk);
                                                              return true;
                                                            }});
          if (error) {
            failures[t] = error->text;
            return;
          }
          if (!body.empty()) delivered.fetch_add(1);
        }
      });
  }
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], "") << "thread " << t;
  EXPECT_EQ(delivered.load(), kThreads * kCallsEach);
}

}  // namespace
