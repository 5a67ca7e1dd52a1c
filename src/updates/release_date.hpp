#pragma once
#include <optional>
#include <string>

namespace velmora {

/// A manifest's `pub_date` written again as RFC 3339: seconds always, a fraction only when it is
/// not zero (trailing zeros dropped), "Z" for a zero offset, else "+HH:MM"/"-HH:MM". Nothing when
/// the text is not an RFC 3339 date-time or its year is outside 0 to 9999.
std::optional<std::string> normalise_release_date(const std::string& text);

}  // namespace velmora
