#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "embed_plan.hpp"

namespace asset_embed {

/// The assembler file that pulls the blob in with .incbin as `<prefix>_blob`.
std::string assembler_source(std::string_view prefix, const std::filesystem::path& blob_path);

/// The entry list, the hash index, the script hashes and `<prefix>_asset_table()`.
std::string table_source(std::string_view prefix, const EmbedPlan& plan);

/// The declaration of `<prefix>_asset_table()`.
std::string header_source(std::string_view prefix);

}  // namespace asset_embed
