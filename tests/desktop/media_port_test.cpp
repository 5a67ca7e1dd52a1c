/*
 * Compares the media port's refusal check with a table of hosts, origins and tokens for port 4000.
 */
#include "framework/gtk/media_port.hpp"

#include <gtest/gtest.h>

namespace {

// The one row expected to pass has the numeric address with the right port, no origin and the
// token; each other row changes one of these three.
TEST(MediaPort, AdmitsOnlyItsTokenOnItsOwnHostFromNoPage) {
  const std::string token(64, 'a');
  const struct {
    std::optional<std::string_view> host, origin, token;
    bool admitted;
  } cases[] = {
      {"127.0.0.1:4000", std::nullopt, token, true},
      {"127.0.0.1:4000", std::nullopt, std::nullopt, false},
      {"127.0.0.1:4000", std::nullopt, std::string(64, 'b'), false},
      {"127.0.0.1:4000", std::nullopt, std::string(63, 'a'), false},
      {"localhost:4000", std::nullopt, token, false},  // a name can be rebound; the address cannot
      {"127.0.0.1:4001", std::nullopt, token, false},
      {"evil.example:4000", std::nullopt, token, false},
      {std::nullopt, std::nullopt, token, false},
      {"127.0.0.1:4000", "http://127.0.0.1:5000", token, false},
      {"127.0.0.1:4000", "null", token, false},
      {"127.0.0.1:4000", "velmora://localhost", token, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.host.value_or("(no host)")) + " " + std::string(c.origin.value_or("(no origin)")));
    const auto refusal = fw::MediaPort::refusal(token, 4000, c.host, c.origin, c.token);
    // refusal gives a reason or nothing, so an empty result means admitted. The reason is printed
    // if the expectation fails.
    EXPECT_EQ(!refusal, c.admitted) << refusal.value_or("");
    if (refusal) {
      EXPECT_TRUE(refusal->starts_with("Forbidden: "));
    }
  }
}

}  // namespace
