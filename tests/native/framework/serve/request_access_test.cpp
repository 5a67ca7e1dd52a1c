/*
 * Checks the rules that decide whether a request to a loopback port is admitted, using plain
 * values and no running server. A PageRegistry is built from window configs and told its ports
 * through set_port; one of its labels then goes, with a hand-filled RequestCredentials, to
 * decide_page_access or decide_ipc_access. Cookie parsing and the matching of own host and origin
 * are tested on their own first. The credentials are filled from strings that the registry or the
 * test owns, so those have to outlive the calls.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "framework/serve/request_access.hpp"

namespace {

using Pairs = std::vector<std::pair<std::string_view, std::string_view>>;

fw::WindowConfig window(const char* label, const char* url) {
  fw::WindowConfig config;
  config.label = label;
  config.url = url;
  return config;
}

// "main" comes from the first list and "video" from the second. Neither has a port yet; tests that
// look labels up by port or decide on access use two_pages_on_ports instead.
fw::PageRegistry two_pages() { return fw::PageRegistry({window("main", "index.html")}, {window("video", "video.html")}); }

// A piece is split at its first '=' only, so "a=x=y" gives the value "x=y". A piece without '=' or
// without a name is dropped, while "a=" stays with an empty value. Duplicate names stay, in header
// order, because a stale cookie may stand before the valid one of the same name.
TEST(CookieHeader, SplitsPairsAndDropsBlanksAndQuotes) {
  struct Case {
    std::string_view header;
    Pairs pairs;
  };
  const Case cases[] = {
      {"a=1", {{"a", "1"}}},
      {"a=1; b=2", {{"a", "1"}, {"b", "2"}}},
      {"  a = 1 ;b=2;", {{"a", "1"}, {"b", "2"}}},
      {"a=\"quoted\"", {{"a", "quoted"}}},
      {"a=x=y", {{"a", "x=y"}}},
      {"a=1; a=2", {{"a", "1"}, {"a", "2"}}},
      {"flag; a=1; =orphan", {{"a", "1"}}},
      {"a=", {{"a", ""}}},
      {"", {}},
      {";;", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.header));
    EXPECT_EQ(fw::parse_cookie_header(c.header), c.pairs);
  }
}

TEST(OwnAddress, HostAndOriginMatchOnlyThisServer) {
  struct Case {
    std::string_view text;
    bool host, origin;
  };
  const Case cases[] = {
      {"127.0.0.1:8080", true, false},
      {"localhost:8080", true, false},
      {"http://127.0.0.1:8080", false, true},
      {"http://localhost:8080", false, true},
      {"127.0.0.1:80800", false, false},
      {"127.0.0.1:808", false, false},
      {"127.0.0.1", false, false},
      {"127.0.0.2:8080", false, false},
      {"evil.localhost:8080", false, false},
      {"localhost.evil:8080", false, false},
      {"https://127.0.0.1:8080", false, false},
      {"http://127.0.0.1:8080/", false, false},
      {"http://user@127.0.0.1:8080", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(fw::is_own_host(c.text, 8080), c.host);
    EXPECT_EQ(fw::is_own_origin(c.text, 8080), c.origin);
  }
}

// "tools" is in both lists and the first entry wins, so its path is "/tools.html" and not
// "/other.html". "main" moves to the front although it was given second. Paths gain a leading
// slash and lose their query: "video.html?autoplay" becomes "/video.html".
TEST(PageRegistry, ListsMainFirstOnceEachWithItsOwnToken) {
  const fw::PageRegistry pages({window("tools", "tools.html"), window("main", "/index.html")},
                               {window("video", "video.html?autoplay"), window("tools", "other.html")});
  std::vector<std::string> labels, paths;
  std::set<std::string> tokens;
  for (const auto& page : pages.labels()) {
    labels.push_back(page.label);
    paths.push_back(page.page_path);
    tokens.insert(page.token);
    EXPECT_TRUE(std::regex_match(page.token, std::regex("[0-9a-f]{64}"))) << page.token;
    EXPECT_EQ(page.cookie_name, "velmora-" + page.label);
    // Compares addresses, so by_token has to return the registry's own entry; the loop variable
    // must stay a reference for this to hold.
    EXPECT_EQ(pages.by_token(page.token), &page);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"main", "tools", "video"}));
  EXPECT_EQ(paths, (std::vector<std::string>{"/index.html", "/tools.html", "/video.html"}));
  // The set merges equal tokens, so a size of three proves that they differ.
  EXPECT_EQ(tokens.size(), 3u);
  // Neither an empty token nor the last 63 characters of a real one may find a label; only a full
  // match counts.
  EXPECT_EQ(pages.by_token(""), nullptr);
  EXPECT_EQ(pages.by_token(pages.labels()[0].token.substr(1)), nullptr);
}

// Each label listens on a port of its own; the registry learns them once the server listens.
fw::PageRegistry two_pages_on_ports() {
  fw::PageRegistry pages = two_pages();
  pages.set_port("main", 9000);
  pages.set_port("video", 9001);
  return pages;
}

TEST(PageRegistry, FindsTheLabelOfAPort) {
  const fw::PageRegistry pages = two_pages_on_ports();
  EXPECT_EQ(pages.by_port(9000)->label, "main");
  EXPECT_EQ(pages.by_port(9001)->label, "video");
  EXPECT_EQ(pages.by_port(9002), nullptr);
  // A label whose port is not set yet must not turn up under port 0.
  EXPECT_EQ(two_pages().by_port(0), nullptr) << "no label before it listens";
}

TEST(PageAccess, OnlyTheTokenOrCookieOfThePortsOwnLabelAdmits) {
  const fw::PageRegistry pages = two_pages_on_ports();
  // Copies with names, because the string_views in the cases below point into them.
  const std::string main = pages.find("main")->token, video = pages.find("video")->token;
  const std::string main_cookie = "velmora-main=" + main, video_cookie = "velmora-video=" + video;
  struct Case {
    const char* name;
    std::optional<std::string_view> token;
    // One entry for each Cookie header: {"other=1", main_cookie} is a request with two headers,
    // whereas "; " inside an entry puts two cookies into one header.
    std::vector<std::string> cookies;
    bool admitted;
    // Expected value of by_token: true only where the token in the address admitted the request,
    // so a cookie that already admits is not set again.
    bool sets_cookie;
  };
  const Case cases[] = {
      {"nothing", std::nullopt, {}, false, false},
      {"a wrong token", std::string_view("abc"), {}, false, false},
      {"its token", std::string_view(main), {}, true, true},
      {"its token beside another's cookie", std::string_view(main), {video_cookie}, true, true},
      {"its cookie", std::nullopt, {main_cookie}, true, false},
      {"its cookie after another's", std::nullopt, {video_cookie + "; " + main_cookie}, true, false},
      {"its cookie in a later header", std::nullopt, {"other=1", main_cookie}, true, false},
      {"a stale cookie of the same name first", std::nullopt, {"velmora-main=0123; " + main_cookie}, true, false},
      {"another label's token", std::string_view(video), {}, false, false},
      {"another label's cookie", std::nullopt, {video_cookie}, false, false},
      {"its token under another's cookie name", std::nullopt, {"velmora-video=" + main}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fw::RequestCredentials request;
    // The host is right in every case, which leaves token and cookies as the only reasons for a
    // refusal.
    request.host = "127.0.0.1:9000";
    request.token = c.token;
    request.cookie_headers.assign(c.cookies.begin(), c.cookies.end());
    const fw::AccessDecision decision = fw::decide_page_access(*pages.find("main"), request);
    EXPECT_EQ(decision.admitted(), c.admitted) << decision.refusal;
    EXPECT_EQ(decision.by_token, c.sets_cookie);
  }
}

// Each request carries both the valid token and the valid cookie, so only host or origin can cause
// the refusal. Port 9001 belongs to "video" and is as foreign to "main" as another machine, and a
// request without a host is refused too.
TEST(PageAccess, ForeignHostOrOriginIsRefusedWhateverTheToken) {
  const fw::PageRegistry pages = two_pages_on_ports();
  const fw::PageLabel& main = *pages.find("main");
  const std::string cookie = "velmora-main=" + main.token;
  struct Case {
    std::optional<std::string_view> host, origin;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt},
      {std::string_view("evil.example:9000"), std::nullopt},
      {std::string_view("127.0.0.1:9000"), std::string_view("http://evil.example")},
      {std::string_view("127.0.0.1:9001"), std::nullopt},
      {std::string_view("127.0.0.1:9000"), std::string_view("http://127.0.0.1:9001")},
  };
  for (const Case& c : cases) {
    fw::RequestCredentials request;
    request.host = c.host;
    request.origin = c.origin;
    request.token = main.token;
    request.cookie_headers = {cookie};
    EXPECT_FALSE(fw::decide_page_access(main, request).admitted());
    EXPECT_FALSE(fw::decide_ipc_access(main, request, "main").admitted());
  }
}

// The port's label decides, not the label the request names. Naming none is fine, but a named one
// has to be the port's own: "main" on video's port is refused even with both cookies present.
TEST(IpcAccess, NeedsTheCookieOfThePortsLabel) {
  const fw::PageRegistry pages = two_pages_on_ports();
  const std::string main_cookie = "velmora-main=" + pages.find("main")->token;
  const std::string video_cookie = "velmora-video=" + pages.find("video")->token;
  struct Case {
    const char* name;
    std::optional<std::string_view> label;
    std::string cookies;
    bool admitted;
  };
  const Case cases[] = {
      {"its own cookie", std::string_view("video"), video_cookie, true},
      {"its own among others", std::string_view("video"), main_cookie + "; " + video_cookie, true},
      {"no label named", std::nullopt, video_cookie, true},
      {"another label's cookie", std::string_view("video"), main_cookie, false},
      {"another label named, with its cookie", std::string_view("main"), main_cookie + "; " + video_cookie, false},
      {"an unknown label", std::string_view("tools"), video_cookie, false},
      {"no cookie", std::string_view("video"), "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fw::RequestCredentials request;
    // Port 9001 is video's; the name localhost counts as its own host just like 127.0.0.1.
    request.host = "localhost:9001";
    request.cookie_headers = {c.cookies};
    const fw::AccessDecision decision = fw::decide_ipc_access(*pages.find("video"), request, c.label);
    EXPECT_EQ(decision.admitted(), c.admitted) << decision.refusal;
    EXPECT_FALSE(decision.by_token);
  }
}

}  // namespace
