/*
 * Turns the walked files into the data the generated sources need. Contents are read, reduced to
 * distinct ones, compressed and joined into one blob; each file then gets an entry pointing at its
 * stream, and the index is built over the entries.
 */
#include "embed_plan.hpp"

#include <map>
#include <string_view>

#include "asset_index.hpp"
#include "brotli_streams.hpp"
#include "file_io.hpp"
#include "sha256.hpp"

namespace asset_embed {

namespace {

bool is_script(std::string_view path) { return path.ends_with(".js"); }

}  // namespace

EmbedPlan plan_embedding(const std::vector<DistFile>& files) {
  std::vector<std::string> contents;
  contents.reserve(files.size());
  for (const DistFile& file : files) contents.push_back(read_file(file.source_path));

  EmbedPlan plan;
  // Files with the same digest hold the same bytes; the bytes are compared as well anyway.
  std::multimap<Sha256, std::size_t> first_with_digest;
  std::vector<std::size_t> stream_of(files.size());
  // These views point into contents, which must stay unchanged until compression is done.
  std::vector<std::string_view> distinct;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const Sha256 digest = sha256(contents[i]);
    // The hash covers the uncompressed script, and a duplicate script adds its hash again.
    if (is_script(files[i].asset_path)) plan.script_hashes.push_back(csp_script_hash(digest));

    // One past the last stream means "not seen yet". For contents A, B, A, stream_of becomes 0, 1,
    // 0.
    std::size_t stream = distinct.size();
    const auto [begin, end] = first_with_digest.equal_range(digest);
    for (auto it = begin; it != end; ++it) {
      if (contents[it->second] == contents[i]) stream = stream_of[it->second];
    }
    if (stream == distinct.size()) {
      distinct.push_back(contents[i]);
      first_with_digest.emplace(digest, i);
    }
    stream_of[i] = stream;
  }

  const std::vector<std::string> streams = compress_all(distinct);
  std::vector<std::size_t> offsets;
  for (const std::string& stream : streams) {
    // The blob's size before appending is the stream's offset: streams of 10 and 7 bytes start at
    // 0 and 10.
    offsets.push_back(plan.blob.size());
    plan.blob += stream;
  }
  plan.stream_count = streams.size();

  for (std::size_t i = 0; i < files.size(); ++i) {
    plan.entries.push_back({files[i].asset_path, offsets[stream_of[i]],
                            streams[stream_of[i]].size(), contents[i].size()});
  }
  std::vector<std::string_view> paths;
  // Index slots refer to entries by position, so the order must match plan.entries.
  for (const PlannedEntry& entry : plan.entries) paths.push_back(entry.path);
  plan.index = build_asset_index(paths);
  return plan;
}

}  // namespace asset_embed
