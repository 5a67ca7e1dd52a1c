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

fw::PageRegistry two_pages() { return fw::PageRegistry({window("main", "index.html")}, {window("video", "video.html")}); }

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
    EXPECT_EQ(pages.by_token(page.token), &page);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"main", "tools", "video"}));
  EXPECT_EQ(paths, (std::vector<std::string>{"/index.html", "/tools.html", "/video.html"}));
  EXPECT_EQ(tokens.size(), 3u);
  EXPECT_EQ(pages.by_token(""), nullptr);
  EXPECT_EQ(pages.by_token(pages.labels()[0].token.substr(1)), nullptr);
}

TEST(PageAccess, TokenOrCookieAdmitsAndNamesTheLabel) {
  const fw::PageRegistry pages = two_pages();
  const std::string main = pages.find("main")->token, video = pages.find("video")->token;
  const std::string main_cookie = "velmora-main=" + main, video_cookie = "velmora-video=" + video;
  struct Case {
    const char* name;
    std::optional<std::string_view> token;
    std::vector<std::string> cookies;
    std::string_view served_path;
    const char* label;  // nullptr: refused
    bool sets_cookie;
  };
  const Case cases[] = {
      {"nothing", std::nullopt, {}, "/index.html", nullptr, false},
      {"a wrong token", std::string_view("abc"), {}, "/index.html", nullptr, false},
      {"a token", std::string_view(video), {}, "/index.html", "video", true},
      {"a token over cookies", std::string_view(main), {video_cookie}, "/video.html", "main", true},
      {"a cookie", std::nullopt, {main_cookie}, "/assets/x.js", "main", false},
      {"the served page's cookie", std::nullopt, {main_cookie + "; " + video_cookie}, "/video.html", "video", false},
      {"the first cookie otherwise", std::nullopt, {video_cookie + "; " + main_cookie}, "/x.js", "video", false},
      {"cookies over several headers", std::nullopt, {"other=1", video_cookie}, "/index.html", "video", false},
      {"a cookie under the wrong name", std::nullopt, {"velmora-video=" + main}, "/index.html", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fw::RequestCredentials request;
    request.host = "127.0.0.1:9000";
    request.token = c.token;
    request.cookie_headers.assign(c.cookies.begin(), c.cookies.end());
    const fw::AccessDecision decision = fw::decide_page_access(pages, 9000, request);
    EXPECT_EQ(decision.admitted(), c.label != nullptr) << decision.refusal;
    if (!c.label) continue;
    const fw::PageLabel* label = fw::page_label_for(decision, c.served_path);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->label, c.label);
    EXPECT_EQ(decision.token_label != nullptr, c.sets_cookie);
  }
}

TEST(PageAccess, ForeignHostOrOriginIsRefusedWhateverTheToken) {
  const fw::PageRegistry pages = two_pages();
  const std::string token = pages.find("main")->token;
  struct Case {
    std::optional<std::string_view> host, origin;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt},
      {std::string_view("evil.example:9000"), std::nullopt},
      {std::string_view("127.0.0.1:9000"), std::string_view("http://evil.example")},
  };
  for (const Case& c : cases) {
    fw::RequestCredentials request;
    request.host = c.host;
    request.origin = c.origin;
    request.token = token;
    EXPECT_FALSE(fw::decide_page_access(pages, 9000, request).admitted());
    EXPECT_FALSE(fw::decide_ipc_access(pages, 9000, request, "main").admitted());
  }
}

TEST(IpcAccess, NeedsTheCookieOfTheNamedLabel) {
  const fw::PageRegistry pages = two_pages();
  const std::string main_cookie = "velmora-main=" + pages.find("main")->token;
  const std::string video_cookie = "velmora-video=" + pages.find("video")->token;
  struct Case {
    const char* name;
    std::optional<std::string_view> label;
    std::string cookies;
    const char* admitted;  // nullptr: refused
  };
  const Case cases[] = {
      {"its own cookie", std::string_view("main"), main_cookie, "main"},
      {"its own among others", std::string_view("video"), main_cookie + "; " + video_cookie, "video"},
      {"another label's cookie", std::string_view("main"), video_cookie, nullptr},
      {"an unknown label", std::string_view("tools"), main_cookie, nullptr},
      {"no cookie", std::string_view("main"), "", nullptr},
      {"no label and one cookie", std::nullopt, video_cookie, "video"},
      {"no label and two cookies", std::nullopt, main_cookie + "; " + video_cookie, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fw::RequestCredentials request;
    request.host = "localhost:9000";
    request.cookie_headers = {c.cookies};
    const fw::AccessDecision decision = fw::decide_ipc_access(pages, 9000, request, c.label);
    ASSERT_EQ(decision.admitted(), c.admitted != nullptr) << decision.refusal;
    if (c.admitted) {
      ASSERT_EQ(decision.cookie_labels.size(), 1u);
      EXPECT_EQ(decision.cookie_labels[0]->label, c.admitted);
      EXPECT_EQ(decision.token_label, nullptr);
    }
  }
}

}  // namespace
