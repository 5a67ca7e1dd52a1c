// Build-time generator: embeds the built page folder into the program as an asset table.
// Usage: asset_embed <dist-dir> <out-dir> <symbol-prefix>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "dist_walk.hpp"
#include "embed_plan.hpp"
#include "file_io.hpp"
#include "generated_sources.hpp"

namespace fs = std::filesystem;

namespace {

// Accepts ASCII letters, digits and "_", with no digit in front: "page_1" passes, "1page" and the
// empty string do not. The ranges are spelled out so that the locale has no say.
bool is_identifier(std::string_view text) {
  if (text.empty() || (text[0] >= '0' && text[0] <= '9')) return false;
  for (char c : text) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_';
    if (!ok) return false;
  }
  return true;
}

// The prefix is checked before any file is touched, and the whole plan is made before the output
// folder is created, so a failed read or compression leaves earlier output as it was.
void embed(const fs::path& dist, const fs::path& out, const std::string& prefix) {
  if (!is_identifier(prefix)) {
    throw std::runtime_error("the symbol prefix \"" + prefix + "\" is not a C identifier");
  }
  const asset_embed::EmbedPlan plan = asset_embed::plan_embedding(asset_embed::walk_dist(dist));

  fs::create_directories(out);
  // The assembler source names this path, and a relative one would depend on the directory the
  // assembler runs in.
  const fs::path blob_path = fs::absolute(out / (prefix + ".bin"));
  asset_embed::write_if_changed(blob_path, plan.blob);
  asset_embed::write_if_changed(out / (prefix + ".S"),
                                asset_embed::assembler_source(prefix, blob_path));
  asset_embed::write_if_changed(out / (prefix + ".hpp"), asset_embed::header_source(prefix));
  asset_embed::write_if_changed(out / (prefix + ".cpp"), asset_embed::table_source(prefix, plan));

  std::size_t file_bytes = 0;
  // Counts each file at its original size, duplicates included, whereas the blob holds a shared
  // stream once.
  for (const asset_embed::PlannedEntry& entry : plan.entries) file_bytes += entry.size;
  std::printf("Embedded %zu files (%zu distinct streams, %zu bytes for %zu) from %s\n",
              plan.entries.size(), plan.stream_count, plan.blob.size(), file_bytes,
              dist.string().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  // The program name plus three arguments. Wrong usage exits with 2, a failed run with 1.
  if (argc != 4) {
    std::fprintf(stderr, "Usage: asset_embed <dist-dir> <out-dir> <symbol-prefix>\n");
    return 2;
  }
  try {
    embed(argv[1], argv[2], argv[3]);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Embedding page assets failed: %s\n", error.what());
    return 1;
  }
}
