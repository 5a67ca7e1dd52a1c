// A request path of the program's own origin against a small page table: every path is answered
// with one of the table's files, named by its own extension, and its exact bytes.
#include <brotli/encode.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/asset_serving.hpp"
#include "framework/core/asset_table.hpp"

namespace {

// Keeps the compressed streams, the entries and the index together with the table built from them,
// so they live as long as it does.
struct Page {
  std::vector<std::string_view> contents;
  std::vector<std::vector<std::uint8_t>> streams;
  std::vector<fw::AssetEntry> entries;
  std::vector<fw::AssetIndexSlot> index;
  fw::AssetTable table;
};

constexpr std::array<std::string_view, 6> kPaths = {"/index.html", "/video.html", "/video/index.html",
                                                    "/assets/app.js", "/assets/App.CSS", "/Draco/decoder.wasm"};

std::vector<std::uint8_t> compressed(std::string_view text) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  // Holds the buffer's capacity on the way in and the stream's length on the way out; the resize
  // below then cuts off the unused bytes.
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                             reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data()))
    std::abort();
  out.resize(size);
  return out;
}

const Page& page() {
  // Built on the first input and never deleted, so later inputs reuse the same table.
  static const Page* built = [] {
    auto* page = new Page;
    for (std::string_view path : kPaths) page->contents.push_back(path);  // each file holds its own name
    for (auto content : page->contents) page->streams.push_back(compressed(content));
    for (std::size_t i = 0; i < kPaths.size(); ++i)
      page->entries.push_back({kPaths[i], page->streams[i], page->contents[i].size()});
    // Eight slots for six paths leave two empty, so the search for a free slot below comes to an
    // end.
    page->index.assign(8, fw::AssetIndexSlot{0, fw::kEmptyAssetSlot});
    for (std::uint32_t i = 0; i < kPaths.size(); ++i) {
      const std::uint64_t hash = fw::asset_path_hash(kPaths[i]);
      // The low three bits of the hash pick the first slot, and a taken slot passes the path on to
      // the next, wrapping round: a second path that starts at 7 goes to 0 if that is free.
      std::size_t slot = hash & 7;
      while (page->index[slot].entry != fw::kEmptyAssetSlot) slot = (slot + 1) & 7;
      page->index[slot] = {hash, i};
    }
    page->table = fw::AssetTable(page->entries, page->index, {});
    return page;
  }();
  return *built;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view request(reinterpret_cast<const char*>(data), size);
  const auto served = fw::serve_asset(page().table, fw::strip_query(request));
  // A file's contents are its own path, so comparing bytes with path shows that the answer is the
  // file it is named after.
  if (!served || served->bytes != served->path || served->content_type != fw::content_type_for(served->path))
    std::abort();
  // The answered path must also be a key of the table: looking it up again has to reach an entry
  // of the same name.
  const fw::AssetEntry* entry = page().table.find_asset(served->path);
  if (!entry || entry->path != served->path) std::abort();
  return 0;
}
