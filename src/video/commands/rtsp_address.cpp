/*
 * Lets a camera address through only when it starts with an RTSP scheme, and throws otherwise.
 */
#include "video/commands/rtsp_address.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "framework/core/util/error.hpp"

namespace velmora {

namespace {

bool starts_with_folded(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return a == std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

void require_rtsp_address(const std::string& url) {
  if (starts_with_folded(url, "rtsp://") || starts_with_folded(url, "rtsps://")) return;
  throw fw::Error("The camera address must start with rtsp:// or rtsps://: " + url);
}

}  // namespace velmora
