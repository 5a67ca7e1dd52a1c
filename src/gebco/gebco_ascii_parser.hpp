#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace velmora {

/// Reads the elevation block of an OPeNDAP ASCII reply: `rows` × `cols` values in reading order
/// (south row first, each row west to east). "NaN" and the infinities are kept as such. Throws
/// fw::Error with the command's text for a service error reply, a missing block, a row without
/// its label, a value that is not a number, or a count other than rows × cols.
std::vector<double> parse_gebco_ascii(std::string_view text, std::int64_t rows, std::int64_t cols);

}  // namespace velmora
