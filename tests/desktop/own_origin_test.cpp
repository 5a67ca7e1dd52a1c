#include "framework/gtk/own_origin.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// In these rows an own page is also navigable, but not the reverse: "about:blank" may load without
// being an own page.
struct UriCase {
  std::string uri;
  bool own_page;
  bool navigable;
};

// Only exact "velmora://localhost/..." is the program; look-alikes must not pass as it.
const UriCase kUriCases[] = {
    {"velmora://localhost/", true, true},
    {"velmora://localhost/index.html", true, true},
    {"velmora://localhost/video.html?x=1#top", true, true},
    {"velmora://localhost", false, false},
    {"velmora://localhost.evil.example/", false, false},
    {"velmora://localhost:8080/", false, false},
    {"velmora://user@localhost/", false, false},
    {"velmora://other/", false, false},
    {"VELMORA://localhost/", false, false},
    {"http://localhost/", false, false},
    {"https://example.com/velmora://localhost/", false, false},
    {"file:///etc/passwd", false, false},
    {"data:text/html,<p>hi</p>", false, false},
    {"", false, false},
    // Same-origin blobs and empty frames may load, but they are never allowed to call the host.
    {"blob:velmora://localhost/5c1b7f1e-3a4d-4e7f-9b7a-1d2e3f4a5b6c", false, true},
    {"blob:https://example.com/5c1b7f1e", false, false},
    {"blob:", false, false},
    {"about:blank", false, true},
    {"about:srcdoc", false, true},
    {"about:config", false, false},
};

TEST(OwnOrigin, TellsOwnPagesAndAllowedNavigationsFromEverythingElse) {
  for (const auto& c : kUriCases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(fw::is_own_page(c.uri), c.own_page);
    EXPECT_EQ(fw::navigation_allowed(c.uri), c.navigable);
  }
}

// Leading slashes fold into the single one after the host, the query is kept, and an empty url
// gives the root.
TEST(OwnOrigin, PageAddressesAreOnTheOwnOriginWithOneSlash) {
  const std::pair<std::string, std::string> cases[] = {
      {"index.html", "velmora://localhost/index.html"},
      {"/video.html", "velmora://localhost/video.html"},
      {"//x/y.html?q=1", "velmora://localhost/x/y.html?q=1"},
      {"", "velmora://localhost/"},
  };
  for (const auto& [url, address] : cases) {
    SCOPED_TRACE(url);
    EXPECT_EQ(fw::page_address(url), address);
    EXPECT_TRUE(fw::is_own_page(fw::page_address(url)));
  }
}

// The query has to be cut before decoding: "/what%3F.txt?x" first loses "?x" and then becomes
// "/what?.txt". The other way round, the decoded "?" would end the path at "/what".
TEST(OwnOrigin, RequestPathsDropTheQueryAndDecodeOnlyHarmlessEscapes) {
  const std::pair<std::string, std::string> cases[] = {
      {"/index.html", "/index.html"},
      {"/index.html?v=2", "/index.html"},
      {"/assets/app.js#map", "/assets/app.js"},
      {"/assets/a%20b.js", "/assets/a b.js"},
      {"/%41%62", "/Ab"},
      {"/fonts/%E2%80%93.woff2", "/fonts/\xE2\x80\x93.woff2"},
      {"/100%25.txt", "/100%.txt"},
      {"/what%3F.txt?x", "/what?.txt"},  // an encoded "?" belongs to the name
      // These stay as sent, so they match no entry rather than a different one.
      {"/a%2Fb.js", "/a%2Fb.js"},
      {"/a%00.js", "/a%00.js"},
      {"/bad%zz.js", "/bad%zz.js"},
      {"/cut%4", "/cut%4"},
      {"/cut%", "/cut%"},
  };
  for (const auto& [raw, path] : cases) {
    SCOPED_TRACE(raw);
    EXPECT_EQ(fw::asset_request_path(raw), path);
  }
}

}  // namespace
