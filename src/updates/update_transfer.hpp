#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "updates/update_settings.hpp"

namespace velmora {

/// One GET of the update server asking for the media type `accept`, with the connect and stall time-outs of `settings` and a cap on
/// the body. Returns the status; `on_headers` gets the status and Content-Length (nothing when
/// not announced) before any body, `on_body` each piece of a success reply. Network failures
/// throw Error with `step` and a text carrying the words the page sorts them by ("dns",
/// "connect", "timed out").
long update_get(const std::string& url, const std::string& accept, const UpdateSettings& settings,
                const std::string& step, const std::function<void(long status, std::optional<std::uint64_t> total)>& on_headers,
                const std::function<void(std::string_view chunk)>& on_body);

}  // namespace velmora
