/*
 * Checks the two steps that put the bridge script into a served page: building the script element
 * for a window label, and inserting text right after the opening head tag. Both are plain string
 * functions, so the tests compare complete results.
 */
#include <gtest/gtest.h>

#include "framework/core/bridge/ipc_script.hpp"
#include "framework/core/bridge/link_clicks_script.hpp"
#include "framework/serve/bridge_injection.hpp"

namespace {

// Text goes to the very front when there is no complete head tag, as with "<html><head" cut off
// before its ">". A match on the letters "<head" alone would wrongly pick <header>.
TEST(BridgeInjection, GoesRightAfterTheOpeningHeadTag) {
  struct Case {
    const char* name;
    std::string_view html;
    std::string_view expected;
  };
  const Case cases[] = {
      {"a plain head", "<!doctype html><html><head><script src=a.js></script></head></html>",
       "<!doctype html><html><head>[B]<script src=a.js></script></head></html>"},
      {"a head with attributes", "<html><head lang=\"en\"><title>t</title>", "<html><head lang=\"en\">[B]<title>t</title>"},
      {"upper case", "<HTML><HEAD><TITLE>t</TITLE>", "<HTML><HEAD>[B]<TITLE>t</TITLE>"},
      {"a header element is not the head", "<body><header>x</header></body>", "[B]<body><header>x</header></body>"},
      {"a header before the real head", "<!-- <header> --><head>x", "<!-- <header> --><head>[B]x"},
      {"no head at all", "<!doctype html><title>x</title>", "[B]<!doctype html><title>x</title>"},
      {"an empty page", "", "[B]"},
      {"a head tag cut off", "<html><head", "[B]<html><head"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fw::insert_after_head(c.html, "[B]"), c.expected);
  }
}

TEST(BridgeInjection, ElementSelectsTheWebSocketForItsLabelThenCarriesTheBridgeAndTheLinkClicks) {
  struct Case {
    std::string_view label;
    // Includes its own quotes, as it is the JavaScript literal expected in the script. The third
    // label shows why encoding matters: its quote would end that literal and its </script> would
    // end the element.
    std::string_view path_literal;
  };
  const Case cases[] = {
      {"main", "\"/__velmora/ipc?label=main\""},
      {"video-2", "\"/__velmora/ipc?label=video-2\""},
      {"a\"</script>&b", "\"/__velmora/ipc?label=a%22%3C%2Fscript%3E%26b\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label));
    const std::string element = fw::bridge_script_element(c.label);
    const std::string head = "<script>window.__VELMORA_TRANSPORT__ = \"websocket\"; window.__VELMORA_IPC_PATH__ = " +
                             std::string(c.path_literal) + ";\n";
    EXPECT_EQ(element, head + std::string(fw::ipc_script()) + "\n" + std::string(fw::link_clicks_script()) + "</script>");
    // Only the final tag may close the element.
    EXPECT_EQ(element.find("</script>"), element.size() - 9);
  }
}

}  // namespace
