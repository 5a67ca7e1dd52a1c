/*
 * Checks which addresses a URL scope lets through, first with a hand-written pattern and then with
 * the scope the program sets up for itself. The tables pair an address with the answer expected
 * from is_allowed. The last test covers check, which throws for an address the scope refuses, and
 * url_refusal_text, which gives the same wording without a scope.
 */
#include <gtest/gtest.h>

#include "framework/core/util/error.hpp"
#include "lib/permissions/configured_scopes.hpp"

namespace {

TEST(UrlScope, StarMatchesAnyRunIncludingSlashes) {
  fw::UrlScope scope;
  // The pattern covers the whole address: "abcd" fails because nothing may follow the c, "xabc"
  // because nothing may precede the a. A star may match nothing, so "abc" passes.
  scope.allow("a*b*c");
  const struct {
    const char* url;
    bool allowed;
  } cases[] = {
      {"abc", true}, {"a/x/b/y/c", true}, {"aXbYbZc", true}, {"acb", false}, {"abcd", false}, {"xabc", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(scope.is_allowed(c.url), c.allowed);
  }
}

TEST(ConfiguredUrlScope, OpensWebMailAndPhoneAddressesOnly) {
  const auto scope = velmora::configured_url_scope();
  const struct {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://www.gebco.net/data_and_products/gridded_bathymetry_data/", true},
      {"https://example.com/a/b?c=d#e", true},
      {"http://example.com", true},
      {"mailto:crew@example.com?subject=Dive", true},
      {"tel:+441234567890", true},
      {"ftp://example.com/file", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https:/example.com", false},
      {" https://example.com", false},
      {"xhttps://example.com", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(scope.is_allowed(c.url), c.allowed);
  }
}

TEST(ConfiguredUrlScope, RefusalNamesTheAddress) {
  const auto scope = velmora::configured_url_scope();
  EXPECT_NO_THROW(scope.check("https://example.com/x"));
  try {
    scope.check("ftp://example.com/file");
    ADD_FAILURE() << "allowed";
  } catch (const fw::Error& e) {
    EXPECT_STREQ(e.what(), "Not allowed to open url ftp://example.com/file");
  }
  EXPECT_EQ(fw::url_refusal_text("file:///x"), "Not allowed to open url file:///x");
}

}  // namespace
