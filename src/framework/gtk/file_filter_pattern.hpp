#pragma once
#include <string>
#include <string_view>

namespace fw {

/// The file chooser pattern of one filter extension: "png" gives "*.[pP][nN][gG]", so a file
/// named PHOTO.PNG is offered too; "*" gives "*" (any file). The chooser's own pattern characters
/// in an extension are escaped.
std::string file_filter_pattern(std::string_view extension);

}  // namespace fw
