/*
 * Runs the serve backend with real sockets and checks what a browser would see. ServeHarness holds
 * the app and backend, and the function given to run() makes its requests while the server
 * listens. A page is opened with the token in its address and gets a cookie, which then admits
 * sub-resources, the WebSocket and fetched byte replies. On the socket a page sends a hello before
 * its calls, and answers come back as batches of numbered items. Placeholders such as {main} or
 * {port} in the case tables are filled in by expand().
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <gio/gio.h>

#include <regex>

#include "fixture_assets.hpp"
#include "framework/core/app.hpp"
#include "framework/core/bridge/byte_reply_store.hpp"
#include "framework/core/util/error.hpp"
#include "framework/core/bridge/ipc_script.hpp"
#include "framework/core/bridge/link_clicks_script.hpp"
#include "framework/serve/serve_backend.hpp"
#include "framework/serve/bridge_injection.hpp"
#include "serve_harness.hpp"
#include "soup_test_client.hpp"

namespace {

using std::chrono::milliseconds;
using test::ServeHarness;

// Dereferences the result unchecked, so path has to name an asset that the fixture table holds.
std::string fixture(const char* path) { return *fixture_assets_asset_table().read_asset(path); }

// Only the start of the injected element: the bridge scripts and the closing tag follow it. The
// label in the IPC path shows which window a page was served for.
std::string injected_prefix(const std::string& label) {
  return "<script>window.__VELMORA_TRANSPORT__ = \"websocket\"; window.__VELMORA_IPC_PATH__ = \"/__velmora/ipc?label=" +
         label + "\";\n";
}

// Frames carry a JSON array of items. An empty array yields a default Json after the size check
// has failed, so the caller's comparison fails too instead of reading an item that is not there.
fw::Json only_item(const std::string& frame) {
  fw::Json batch = fw::Json::parse(frame);
  EXPECT_TRUE(batch.is_array());
  EXPECT_EQ(batch.size(), 1u) << frame;
  return batch.empty() ? fw::Json() : batch[0];
}

TEST(ServeBackend, PrintsOneAddressPerLabelMainFirstAndNothingElse) {
  ServeHarness harness;
  // Capturing has to begin before run(), which is when the addresses are printed. The full text is
  // compared below, so an extra line would fail the test.
  testing::internal::CaptureStdout();
  harness.run([] {});
  const std::string out = testing::internal::GetCapturedStdout();

  const std::uint16_t main_port = harness.backend().port(), video_port = harness.backend().port("video");
  ASSERT_NE(main_port, 0);
  ASSERT_NE(video_port, 0);
  EXPECT_NE(main_port, video_port) << "each window needs an origin of its own";
  EXPECT_EQ(harness.backend().port("main"), main_port);
  EXPECT_EQ(out, "main http://127.0.0.1:" + std::to_string(main_port) + "/index.html?token=" + harness.token("main") +
                     "\n" + "video http://127.0.0.1:" + std::to_string(video_port) +
                     "/video.html?token=" + harness.token("video") + "\n");
  const std::regex token("[0-9a-f]{64}");
  EXPECT_TRUE(std::regex_match(harness.token("main"), token)) << harness.token("main");
  EXPECT_TRUE(std::regex_match(harness.token("video"), token)) << harness.token("video");
  EXPECT_NE(harness.token("main"), harness.token("video"));
}

TEST(ServeBackend, TokensAreNewForEveryRun) {
  // Both harnesses are alive at once in one process, and the tokens are there without a call to
  // run().
  ServeHarness first, second;
  EXPECT_NE(first.token("main"), second.token("main"));
}

// The paths are opened on main's origin, so video's own page with video's own token is refused
// there. A wrong token does no harm beside a valid cookie. The credential is checked before the
// method: a POST with the token gets 405, one without gets 403.
TEST(ServeBackend, RefusesRequestsWithoutOwnHostOriginAndCredential) {
  struct Case {
    const char* name;
    const char* method;
    const char* path;
    test::Headers headers;
    unsigned status;
  };
  const Case cases[] = {
      {"no token, no cookie", "GET", "/index.html", {}, 403},
      {"a wrong token", "GET", "/index.html?token=0000000000000000000000000000000000000000000000000000000000000000", {}, 403},
      {"a token cut short", "GET", "/index.html?token={main}x", {}, 403},
      {"the token as a cookie value under another name", "GET", "/index.html", {{"Cookie", "session={main}"}}, 403},
      {"one label's cookie name with another's token", "GET", "/index.html", {{"Cookie", "velmora-main={video}"}}, 403},
      {"a wrong cookie value", "GET", "/index.html", {{"Cookie", "velmora-main=guess"}}, 403},
      {"a foreign Origin", "GET", "/index.html?token={main}", {{"Origin", "http://evil.example"}}, 403},
      {"an Origin on another port", "GET", "/index.html?token={main}", {{"Origin", "http://127.0.0.1:1"}}, 403},
      {"an https Origin", "GET", "/index.html?token={main}", {{"Origin", "https://127.0.0.1:{port}"}}, 403},
      {"the null Origin", "GET", "/index.html?token={main}", {{"Origin", "null"}}, 403},
      {"a valid token", "GET", "/index.html?token={main}", {}, 200},
      {"a valid token and own Origin", "GET", "/index.html?token={main}", {{"Origin", "http://127.0.0.1:{port}"}}, 200},
      {"a valid token and localhost Origin", "GET", "/index.html?token={main}", {{"Origin", "http://localhost:{port}"}}, 200},
      {"another window's token", "GET", "/video.html?token={video}", {}, 403},
      {"another window's cookie", "GET", "/assets/x.js", {{"Cookie", "velmora-video={video}"}}, 403},
      {"another window's Origin", "GET", "/index.html?token={main}", {{"Origin", "http://127.0.0.1:{video_port}"}}, 403},
      {"a valid cookie and a wrong token", "GET", "/index.html?token=nope", {{"Cookie", "velmora-main={main}"}}, 200},
      {"a stale cookie of an earlier run beside the valid one", "GET", "/assets/x.js",
       {{"Cookie", "velmora-main=0123; velmora-main={main}"}}, 200},
      {"a HEAD request", "HEAD", "/index.html?token={main}", {}, 200},
      {"a POST with a valid token", "POST", "/index.html?token={main}", {}, 405},
      {"a POST without credential", "POST", "/index.html", {}, 403},
  };
  // Each case opens the address afresh.
  fw::BackendOptions options;
  // Several cases open an address with the same {main} token and expect 200, so it has to stay
  // valid after its first use.
  options.test_reusable_tokens = true;
  ServeHarness harness(options);
  harness.run([&] {
    test::TestClient client;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // Expanded here and not in the table, because the ports are known only once the server
      // listens.
      const test::HttpReply reply =
          client.request(c.method, harness.url(harness.expand(c.path)), harness.expand(c.headers));
      // A failed ASSERT leaves just this lambda: the remaining cases are skipped, but run() still
      // gets to finish.
      ASSERT_TRUE(reply.answered);
      EXPECT_EQ(reply.status, c.status);
      if (c.status == 403) {
        EXPECT_EQ(reply.header("Set-Cookie"), "");
        EXPECT_EQ(reply.body.find("<script>"), std::string::npos) << "a refusal must not carry the page";
      }
    }
  });
}

// The Host header is compared exactly, port included: other letter case ("LOCALHOST") or a leading
// zero in the port is refused even though it would lead to the same server. The requests are
// written by hand so that the test controls this header fully.
TEST(ServeBackend, RefusesAForeignHost) {
  struct Case {
    const char* host;
    unsigned status;
  };
  const Case cases[] = {
      {"evil.example:{port}", 403}, {"127.0.0.1:1", 403},      {"127.0.0.1", 403},        {"localhost", 403},
      {"127.0.0.1:{port}", 200},    {"localhost:{port}", 200}, {"LOCALHOST:{port}", 403}, {"127.0.0.1:0{port}", 403},
  };
  // Each case opens the address afresh.
  fw::BackendOptions options;
  options.test_reusable_tokens = true;
  ServeHarness harness(options);
  harness.run([&] {
    for (const Case& c : cases) {
      const std::string host = harness.expand(c.host);
      SCOPED_TRACE(host);
      const std::string request = harness.expand("GET /index.html?token={main} HTTP/1.1\r\nHost: " + host +
                                                 "\r\nConnection: close\r\n\r\n");
      EXPECT_EQ(test::raw_request_status(harness.backend().port(), request), c.status);
    }
    // HTTP/1.1 demands a Host header, so the request without one is sent as HTTP/1.0, where it is
    // well formed and reaches the access check.
    const std::string no_host = harness.expand("GET /index.html?token={main} HTTP/1.0\r\n\r\n");
    EXPECT_EQ(test::raw_request_status(harness.backend().port(), no_host), 403u) << "no Host at all";
  });
}

TEST(ServeBackend, TokenSetsAStrictCookieThatAdmitsTheSubResources) {
  ServeHarness harness;
  harness.run([&] {
    test::TestClient client;
    const test::HttpReply page = client.request("GET", harness.url("/index.html?token=" + harness.token("main")));
    ASSERT_EQ(page.status, 200u);
    // Comparing the full list also proves that the cookie is set once and not repeated.
    EXPECT_EQ(page.all("Set-Cookie"),
              std::vector<std::string>{"velmora-main=" + harness.token("main") + "; Path=/; HttpOnly; SameSite=Strict"});
    EXPECT_EQ(page.header("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(page.header("Cache-Control"), "no-store");

    const test::HttpReply script = client.request("GET", harness.url("/assets/x.js"), {{"Cookie", harness.cookie("main")}});
    ASSERT_EQ(script.status, 200u);
    EXPECT_EQ(script.body, fixture("/assets/x.js")) << "only pages get the bridge";
    EXPECT_EQ(script.header("Content-Type"), "text/javascript; charset=utf-8");
    EXPECT_EQ(script.header("Cache-Control"), "");
    EXPECT_EQ(script.all("Set-Cookie"), std::vector<std::string>{}) << "a cookie alone does not set it again";

    // Both origins serve the same assets, each for its own label's cookie. The image also shows
    // that binary content arrives unchanged.
    const test::HttpReply binary =
        client.request("GET", harness.url("video", "/assets/logo.png"), {{"Cookie", harness.cookie("video")}});
    ASSERT_EQ(binary.status, 200u);
    EXPECT_EQ(binary.body, fixture("/assets/logo.png"));
    EXPECT_EQ(binary.header("Content-Type"), "image/png");
  });
}

TEST(ServeBackend, InjectsTheBridgeRightAfterTheHeadTag) {
  ServeHarness harness;
  harness.run([&] {
    test::TestClient client;
    const test::HttpReply page = client.request("GET", harness.url("/index.html?token=" + harness.token("main")));
    ASSERT_EQ(page.status, 200u);
    const std::string original = fixture("/index.html");
    const std::string element = injected_prefix("main") + std::string(fw::ipc_script()) + "\n" +
                                std::string(fw::link_clicks_script()) + "</script>";
    // 6 is the length of "<head>", so head_end is the offset just behind the tag.
    const std::size_t head_end = original.find("<head>") + 6;
    ASSERT_EQ(page.body.substr(head_end, element.size()), element);
    // Cutting the injected element out again has to give back the fixture byte for byte, which
    // shows that nothing else in the page was touched.
    EXPECT_EQ(page.body.substr(0, head_end) + page.body.substr(head_end + element.size()), original);
    // The bridge sets globals that page code may read, so it has to stand before the first module
    // script.
    EXPECT_LT(page.body.find(element), page.body.find("<script type=\"module\""));
  });
}

TEST(ServeBackend, EachOriginSpeaksForItsOwnLabelWithProtectiveHeaders) {
  struct Case {
    const char* label;
    const char* path;
  };
  // The last case opens index.html on video's origin: the label injected follows the port, not the
  // page's path.
  const Case cases[] = {{"main", "/index.html?token={main}"},
                        {"video", "/video.html?token={video}"},
                        {"video", "/index.html?token={video}"}};
  // Each case opens the address afresh.
  fw::BackendOptions options;
  options.test_reusable_tokens = true;
  ServeHarness harness(options);
  harness.run([&] {
    test::TestClient client;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.label) + " " + c.path);
      const test::HttpReply page = client.request("GET", harness.url(c.label, harness.expand(c.path)));
      ASSERT_EQ(page.status, 200u);
      EXPECT_NE(page.body.find(injected_prefix(c.label)), std::string::npos) << page.body.substr(0, 300);
    }
    // Refusals and sub-resources carry the headers too: no page of ours is framed or opened into
    // another's browsing context group, read by another origin or run a script not its own.
    const std::string policy = "frame-ancestors 'none'; script-src 'self' 'wasm-unsafe-eval'";
    // The first address is an admitted page. The other two are requested without a cookie and so
    // are refusals, one for an asset and one for the IPC path.
    for (const std::string& url : {harness.url("/index.html?token=" + harness.token("main")),
                                   harness.url("/assets/x.js"), harness.url("video", "/__velmora/ipc?label=video")}) {
      SCOPED_TRACE(url);
      const test::HttpReply reply = client.request("GET", url);
      EXPECT_EQ(reply.header("X-Frame-Options"), "DENY");
      // Only the start is compared, because an admitted page appends the hash of its inline
      // script.
      EXPECT_EQ(reply.header("Content-Security-Policy").substr(0, policy.size()), policy);
      EXPECT_EQ(reply.header("Cross-Origin-Opener-Policy"), "same-origin");
      EXPECT_EQ(reply.header("Cross-Origin-Resource-Policy"), "same-origin");
      EXPECT_EQ(reply.header("X-Content-Type-Options"), "nosniff");
    }
    // A page admits its one inline script, the bridge, by that script's hash and nothing else.
    const test::HttpReply page = client.request("GET", harness.url("/index.html?token=" + harness.token("main")));
    const std::string element = fw::bridge_script_element("main");
    // Takes off "<script>" (8 characters) and "</script>" (9). A browser hashes just the text
    // between the tags, so one byte more or less would give a hash that does not match.
    const std::string script = element.substr(8, element.size() - 8 - 9);
    gchar* hex = g_compute_checksum_for_string(G_CHECKSUM_SHA256, script.c_str(), -1);
    std::string digest;
    // The policy wants base64 of the raw digest, while GLib returns hex. Two digits make one byte
    // ("0a" becomes 10), so 64 digits become 32 bytes.
    for (std::size_t i = 0; hex[i] && hex[i + 1]; i += 2) digest += static_cast<char>(std::stoi(std::string(hex + i, 2), nullptr, 16));
    g_free(hex);
    gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(digest.data()), digest.size());
    // An exact match, so no second hash or further source can slip into the policy unnoticed.
    EXPECT_EQ(page.header("Content-Security-Policy"), policy + " 'sha256-" + encoded + "'");
    g_free(encoded);
  });
}

TEST(ServeBackend, PageWithoutHeadGetsTheBridgeFirst) {
  ServeHarness harness;
  harness.run([&] {
    test::TestClient client;
    // video.html has a head; the fixture's Draco page has none.
    const std::string original = fixture("/Draco/index.html");
    // Guards the premise: if the fixture page gained a head, the checks below would test the wrong
    // case.
    ASSERT_EQ(original.find("<head"), std::string::npos) << "the fixture changed";
    const test::HttpReply page = client.request("GET", harness.url("/Draco/index.html"), {{"Cookie", harness.cookie("main")}});
    ASSERT_EQ(page.status, 200u);
    // rfind with position 0 looks only at the start of the body, so this means "begins with". The
    // next check finds the untouched page at the end.
    EXPECT_EQ(page.body.rfind(injected_prefix("main"), 0), 0u);
    EXPECT_EQ(page.body.substr(page.body.size() - original.size()), original);
  });
}

TEST(ServeBackend, HeldBackPathIsNeverAnswered) {
  fw::BackendOptions options;
  options.test_hold_back_path = "/assets/x.js";
  ServeHarness harness(options);
  harness.run([&] {
    test::TestClient held_client, other_client;
    const test::Headers cookie{{"Cookie", harness.cookie("main")}};
    // The time limit ends a wait that would otherwise not finish. The later requests use a second
    // client, apart from the one left hanging.
    const test::HttpReply held = held_client.request("GET", harness.url("/assets/x.js"), cookie, milliseconds(300));
    EXPECT_FALSE(held.answered);
    const test::HttpReply other = other_client.request("GET", harness.url("/assets/app.css"), cookie);
    EXPECT_EQ(other.status, 200u);
    // Sent without the cookie: the access check comes before the holding back, so even this path
    // answers a refusal at once.
    const test::HttpReply refused = other_client.request("GET", harness.url("/assets/x.js"));
    EXPECT_EQ(refused.status, 403u) << "held back only once admitted";
  });
}

// The socket takes the cookie only; the token that opens a page does not open it. The sockets
// connect to main's origin, so video's label is refused there even with video's cookie. A missing
// Origin is accepted, a foreign one is not.
TEST(ServeBackend, WebSocketNeedsTheCookieOfItsLabel) {
  struct Case {
    const char* name;
    const char* path;
    test::Headers headers;
    bool accepted;
  };
  const Case cases[] = {
      {"no cookie", "/__velmora/ipc?label=main", {}, false},
      {"the token in the address instead", "/__velmora/ipc?label=main&token={main}", {}, false},
      {"another label's cookie", "/__velmora/ipc?label=main", {{"Cookie", "velmora-video={video}"}}, false},
      {"an unknown label", "/__velmora/ipc?label=other", {{"Cookie", "velmora-main={main}"}}, false},
      {"another window's label and cookie on this origin", "/__velmora/ipc?label=video",
       {{"Cookie", "velmora-video={video}"}}, false},
      {"a foreign Origin", "/__velmora/ipc?label=main",
       {{"Cookie", "velmora-main={main}"}, {"Origin", "http://evil.example"}}, false},
      {"its own cookie", "/__velmora/ipc?label=main", {{"Cookie", "velmora-main={main}"}}, true},
      {"its own cookie and Origin", "/__velmora/ipc?label=main",
       {{"Cookie", "velmora-main={main}"}, {"Origin", "http://localhost:{port}"}}, true},
  };
  ServeHarness harness;
  harness.run([&] {
    test::TestClient client;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      test::TestSocket socket(client, harness.url(harness.expand(c.path)), harness.expand(c.headers));
      EXPECT_EQ(socket.connected(), c.accepted);
      if (!c.accepted) {
        // The refusal is a plain HTTP answer to the handshake, not a socket that opens and is then
        // closed.
        EXPECT_EQ(socket.refusal_status(), 403u);
      }
    }
  });
}

TEST(ServeBackend, BridgeAnswersCallsOverTheWebSocket) {
  ServeHarness harness;
  harness.run([&] {
    test::TestClient client;
    test::TestSocket socket = harness.page_socket(client, "main");
    ASSERT_TRUE(socket.connected());
    // The hello gets no answer of its own: the first frame below already belongs to call 1 and
    // carries sequence number 0.
    socket.send(R"({"hello":1})");
    socket.send(R"({"id":1,"cmd":"nope","args":{}})");
    ASSERT_TRUE(socket.wait_for_frames(1));
    EXPECT_EQ(only_item(socket.frames()[0]).dump(), R"({"seq":0,"id":1,"ok":false,"error":"Command nope not found"})");
    EXPECT_TRUE(harness.app().window("main")->connected());

    socket.close();
    ASSERT_TRUE(socket.wait_closed());
    // The server learns of the close from its own end of the connection, which may be later than
    // the client does, so the state is polled.
    ASSERT_TRUE(test::spin_until([&] { return !harness.app().window("main")->connected(); }))
        << "a closed page stays connected";
  });
}

// A label has one live connection, and the newest wins, as happens when a page is reloaded. The
// old socket is closed, numbering starts again at 0 and events reach the new page only.
TEST(ServeBackend, NewConnectionForALabelReplacesTheOld) {
  ServeHarness harness;
  harness.run([&] {
    test::TestClient client;
    test::TestSocket first = harness.page_socket(client, "main");
    ASSERT_TRUE(first.connected());
    first.send(R"({"hello":1})");
    first.send(R"({"id":1,"cmd":"nope"})");
    ASSERT_TRUE(first.wait_for_frames(1));

    test::TestSocket second = harness.page_socket(client, "main");
    ASSERT_TRUE(second.connected());
    EXPECT_TRUE(first.wait_closed()) << "the reloaded page's old connection stays open";
    second.send(R"({"hello":1})");
    // Answers with the length of the text, so "four" gives 4. It shows that the new connection
    // takes calls, not merely that it opened.
    second.send(R"({"id":7,"cmd":"plugin:echo|length","args":{"text":"four"}})");
    ASSERT_TRUE(second.wait_for_frames(1));
    EXPECT_EQ(only_item(second.frames()[0]).dump(), R"({"seq":0,"id":7,"ok":true,"value":4})")
        << "sequence numbers restart for the new page";

    harness.app().emit_to("main", "ping", 1);
    ASSERT_TRUE(second.wait_for_frames(2));
    EXPECT_EQ(only_item(second.frames()[1])["event"], "ping");
    // Still just the answer to its own call; the event did not reach the replaced connection.
    EXPECT_EQ(first.frames().size(), 1u);
  });
}

TEST(ServeBackend, MultiMegabyteFrameArrivesWhole) {
  ServeHarness harness;
  harness.run([&] {
    test::TestClient client;
    test::TestSocket socket = harness.page_socket(client, "main");
    ASSERT_TRUE(socket.connected());
    socket.send(R"({"hello":1})");
    // 4 << 20 is 4194304 characters. Only the call is large, as the answer is just that number, so
    // this tests the direction from page to server.
    const std::size_t size = 4u << 20;
    fw::Json call{{"id", 2}, {"cmd", "plugin:echo|length"}, {"args", {{"text", std::string(size, 'x')}}}};
    socket.send(call.dump());
    ASSERT_TRUE(socket.wait_for_frames(1));
    const fw::Json reply = only_item(socket.frames()[0]);
    EXPECT_EQ(reply["ok"], true) << reply.dump();
    EXPECT_EQ(reply["value"], size);
    // A frame over a size limit would end the connection, so it has to be open still after the
    // answer.
    EXPECT_FALSE(socket.closed());
  });
}

// The status has to follow from the headers alone. A declared length over the cap gets 413; a
// chunked body declares none, so it gets 411.
TEST(ServeBackend, APostedCallOverTheCapOrWithoutALengthIsRefusedBeforeItsBodyIsRead) {
  ServeHarness harness;
  harness.run([&] {
    test::TestClient client;
    test::TestSocket socket = harness.page_socket(client, "main");
    ASSERT_TRUE(socket.connected());
    socket.send(R"({"hello":1})");
    const struct {
      // 1073741825 is 2^30 + 1, and 9000000000000 does not fit in 32 bits; both have to be read as
      // too large.
      const char* length_header;
      unsigned status;
    } cases[] = {
        {"Content-Length: 1073741825", 413u},
        {"Content-Length: 9000000000000", 413u},
        {"Transfer-Encoding: chunked", 411u},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.length_header);
      // Headers only: an answer that waited for the body would never come.
      const std::string request = harness.expand(std::string("POST /__velmora/ipc-frame?label=main HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n"
                                                             "Cookie: velmora-main={main}\r\n") +
                                                 c.length_header + "\r\n\r\n");
      EXPECT_EQ(test::raw_request_status(harness.backend().port(), request), c.status);
    }
    // The first answer on a connection takes number 0, so a next number of 0 means that none has
    // been sent.
    EXPECT_EQ(harness.app().window("main")->next_seq(), 0u) << "a refused call was answered";
    // The server goes on taking calls.
    socket.send(R"({"id":1,"cmd":"plugin:echo|length","args":{"text":"four"}})");
    ASSERT_TRUE(socket.wait_for_frames(1));
    EXPECT_EQ(only_item(socket.frames()[0])["value"], 4);
  });
}

// The bytes that the echo plugin's bytes command is expected to return: 0, 7, 14 and so on, cut to
// eight bits. Index 37 gives 259, which is stored as 3.
std::string pattern(std::size_t count) {
  std::string bytes(count, '\0');
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(i * 7);
  return bytes;
}

// A short byte reply travels inside the frame. A long one is kept by the window, and the frame
// carries its length and an id to fetch it with. The fetch needs the cookie and the origin of that
// window, and takes the reply out of the store.
TEST(ServeBackend, LongByteRepliesAreFetchedOnceFromTheWindowsOwnOrigin) {
  ServeHarness harness;
  harness.run([&] {
    test::TestClient client;
    test::TestSocket socket = harness.page_socket(client, "main");
    ASSERT_TRUE(socket.connected());
    socket.send(R"({"hello":1})");
    socket.send(R"({"id":1,"cmd":"plugin:echo|bytes","args":{"count":3}})");
    socket.send(R"({"id":2,"cmd":"plugin:echo|bytes","args":{"count":200000}})");
    ASSERT_TRUE(socket.wait_for_frames(1));
    std::vector<fw::Json> items;
    // The two answers may share a frame or come in two, so frames are read until both items are
    // there. If frame 0 holds both, the loop ends after it.
    for (std::size_t n = 0; items.size() < 2 && socket.wait_for_frames(n + 1); ++n)
      for (const auto& item : fw::Json::parse(socket.frames()[n])) items.push_back(item);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].dump(), R"({"seq":0,"id":1,"ok":true,"bytes":[0,7,14]})") << "short ones stay inline";
    const fw::Json kept = items[1]["bytes"];
    EXPECT_EQ(kept["length"], 200000);
    const std::string id = kept["fetch"];
    const std::string address = "/__velmora/ipc-bytes?label=main&id=" + id;
    const test::Headers cookie{{"Cookie", harness.cookie("main")}};

    // This and the next two requests fail with 403, 404 and 405. They come before the valid fetch
    // on purpose of order: none of them may use up the reply, which is still delivered whole
    // below.
    EXPECT_EQ(client.request("GET", harness.url(address)).status, 403u) << "without the cookie";
    const test::HttpReply other =
        client.request("GET", harness.url("video", "/__velmora/ipc-bytes?id=" + id), {{"Cookie", harness.cookie("video")}});
    EXPECT_EQ(other.status, 404u) << "the other window's origin";
    EXPECT_EQ(client.request("POST", harness.url(address), cookie).status, 405u);

    const test::HttpReply first = client.request("GET", harness.url(address), cookie);
    ASSERT_EQ(first.status, 200u);
    EXPECT_EQ(first.header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(first.body, pattern(200000));
    // The same address and cookie again: the reply went out with the first fetch, so now it is
    // gone.
    const test::HttpReply second = client.request("GET", harness.url(address), cookie);
    EXPECT_EQ(second.status, 404u);
    EXPECT_EQ(second.body, fw::kByteReplyGone);

    // A reload drops what the old page never fetched.
    socket.send(R"({"id":3,"cmd":"plugin:echo|bytes","args":{"count":100000}})");
    ASSERT_TRUE(test::spin_until([&] { return harness.app().window("main")->kept_byte_replies() == 1; }));
    // A second hello on the same socket marks a fresh page, whose predecessor can no longer ask
    // for the reply. The wait before it matters, as the store would otherwise read 0 before the
    // reply was ever kept.
    socket.send(R"({"hello":1})");
    ASSERT_TRUE(test::spin_until([&] { return harness.app().window("main")->kept_byte_replies() == 0; }));
  });
}

TEST(ServeBackend, RuntimeWindowComesIntoBeingWithItsPageAndClosesItsConnection) {
  ServeHarness harness;
  harness.run([&] {
    // Only main exists at the start; the window for "video" appears when its page connects.
    EXPECT_EQ(harness.app().window("video"), nullptr);
    test::TestClient client;
    test::TestSocket socket = harness.page_socket(client, "video");
    ASSERT_TRUE(socket.connected());
    // Held in a local so that connected() can still be asked after close_window has taken the
    // window out of the app.
    const auto video = harness.app().window("video");
    ASSERT_NE(video, nullptr);
    socket.send(R"({"hello":1})");
    socket.send(R"({"id":3,"cmd":"nope"})");
    ASSERT_TRUE(socket.wait_for_frames(1));
    EXPECT_TRUE(video->connected());

    harness.app().close_window("video");
    // The window is disconnected as soon as close_window returns, while the client sees its socket
    // close a little later and has to wait for it.
    EXPECT_FALSE(video->connected());
    EXPECT_TRUE(socket.wait_closed()) << "the closed window's page stays connected";
    EXPECT_EQ(harness.backend().window_state("video"), nullptr);
    EXPECT_NE(harness.app().window("main"), nullptr);
  });
}

TEST(ServeBackend, WindowControlsRecordAndCloseTheWindowLater) {
  ServeHarness harness;
  const int code = harness.run([&] {
    const auto main = harness.app().window("main");
    fw::WindowControls* controls = main->controls();
    ASSERT_NE(controls, nullptr);
    // A live view and not a snapshot: the checks further down read the changes through this same
    // pointer. It is read only while the window is open, since the backend has no state for a
    // closed one.
    const fw::RecordedWindowState* state = harness.backend().window_state("main");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->title, "Velmora 3");

    controls->toggle_maximize();
    EXPECT_TRUE(controls->is_maximized());
    controls->toggle_maximize();
    EXPECT_FALSE(state->maximized);
    // The third toggle leaves the window maximized, which is what the check after the other calls
    // expects.
    controls->toggle_maximize();
    controls->minimize();
    controls->start_dragging();
    controls->start_dragging();
    controls->set_title("Dive site");
    EXPECT_TRUE(state->maximized);
    EXPECT_TRUE(state->minimized);
    EXPECT_EQ(state->drag_starts, 2);
    EXPECT_EQ(state->title, "Dive site");

    // Closing is put off until the loop runs again, because the controls go away with the window
    // and must not do so inside their own call.
    controls->close();
    EXPECT_NE(harness.app().window("main"), nullptr) << "closed inside the call that asked for it";
    EXPECT_TRUE(test::spin_until([&] { return harness.app().window("main") == nullptr; }));
    EXPECT_EQ(main->controls(), nullptr) << "the window keeps a pointer to freed controls";
  });
  // Closing the main window from within is an ordinary end of the run, not a failure.
  EXPECT_EQ(code, 0);
}

TEST(ServeBackend, BindFailureIsAnError) {
  GSocket* taken = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, nullptr);
  ASSERT_NE(taken, nullptr);
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  // Port 0 lets the system pick a free port, which is read back from the bound socket below. A
  // fixed number could be in use already.
  GSocketAddress* any_port = g_inet_socket_address_new(loopback, 0);
  ASSERT_TRUE(g_socket_bind(taken, any_port, FALSE, nullptr));
  ASSERT_TRUE(g_socket_listen(taken, nullptr));
  GSocketAddress* bound = g_socket_get_local_address(taken, nullptr);
  fw::BackendOptions options;
  options.port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));

  ServeHarness harness(options);
  testing::internal::CaptureStdout();
  try {
    // Called directly instead of through run(), so the exception reaches this test. The socket in
    // `taken` has to stay open until then, which is why it is released only at the end.
    harness.backend().accept(harness.app());
    ADD_FAILURE() << "listened on a taken port";
  } catch (const fw::Error& e) {
    // Only the start is fixed; what follows the colon is left open and shown if the check fails.
    EXPECT_EQ(std::string(e.what()).rfind("Starting the loopback server failed: ", 0), 0u) << e.what();
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no address for a server that is not there";

  g_object_unref(bound);
  g_object_unref(any_port);
  g_object_unref(loopback);
  g_object_unref(taken);
}

}  // namespace
