/*
 * Builds the script element that carries the bridge and splices it into a page's HTML.
 * bridge_script_element writes the transport and path assignments ahead of the bridge script, so
 * both globals are set when that script runs. insert_after_head finds its place by a plain text
 * scan, not by parsing the HTML, and copies the page around that point.
 */
#include "bridge_injection.hpp"

#include "framework/core/bridge/ipc_script.hpp"
#include "framework/core/util/json.hpp"
#include "framework/core/bridge/link_clicks_script.hpp"

namespace fw {

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_tag_name_end(char c) { return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Where the opening head tag ends, or npos. "<header" and the like are not it.
std::size_t head_tag_end(std::string_view html) {
  constexpr std::string_view open = "<head";
  // The strict bound leaves one character after `<head` for the name-end test to read: "<head>"
  // has six characters, and 0 + 5 < 6 lets it through.
  for (std::size_t at = 0; at + open.size() < html.size(); ++at) {
    if (html[at] != '<') continue;
    bool same = true;
    for (std::size_t i = 1; i < open.size() && same; ++i) same = ascii_lower(html[at + i]) == open[i];
    if (!same || !is_tag_name_end(html[at + open.size()])) continue;
    // Skips over attributes: `<head lang="en">` gives the index just after its `>`. A tag that is
    // never closed gives npos, like a page without a head.
    const auto close = html.find('>', at + open.size());
    return close == std::string_view::npos ? close : close + 1;
  }
  return std::string_view::npos;
}

bool is_unreserved(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

std::string percent_encoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    if (is_unreserved(c)) {
      out += c;
    } else {
      // As unsigned, a byte from 0x80 up shifts to an index of 8 to 15 rather than a negative one;
      // a space, 0x20, becomes %20.
      const auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0f];
    }
  }
  return out;
}

}  // namespace

std::string bridge_script_element(std::string_view label) {
  // Percent-encoded, the label cannot end the element or the string; JSON quotes it for JavaScript.
  const std::string path = Json(std::string(kIpcPath) + "?label=" + percent_encoded(label)).dump();
  std::string element = "<script>window.__VELMORA_TRANSPORT__ = \"websocket\"; window.__VELMORA_IPC_PATH__ = ";
  element += path;
  element += ";\n";
  element += ipc_script();
  element += '\n';
  element += link_clicks_script();
  element += "</script>";
  return element;
}

std::string insert_after_head(std::string_view html, std::string_view element) {
  std::size_t at = head_tag_end(html);
  if (at == std::string_view::npos) at = 0;
  std::string page;
  page.reserve(html.size() + element.size());
  page.append(html.substr(0, at));
  page.append(element);
  page.append(html.substr(at));
  return page;
}

}  // namespace fw
