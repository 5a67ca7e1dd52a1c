/*
 * Compares a fixture asset table with the same files on disk: names and order, contents after
 * decompression, script hashes and what is served for a request. A lookup goes from the path's
 * hash to an index slot and from there to an entry, whose stream is decompressed anew on reading.
 * Small tables built by hand then cover collisions, a full index, refused index sizes and a table
 * without a main page. Their arrays are declared before the table and outlive it. The remaining
 * tests cover damaged streams, content types and the cutting of queries.
 */
#include "framework/core/asset_table.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "fixture_assets.hpp"
#include "framework/core/asset_serving.hpp"
#include "framework/core/util/error.hpp"

namespace {

namespace fs = std::filesystem;

// The folder is a macro that has to be defined when this is compiled.
const fs::path kFixtureDir = FIXTURE_DIST_DIR;

// Names sorted regardless of case, each folder at its place: "assets" before "Draco", and the
// folder "video" before the file "video.html".
const std::vector<std::string> kWalkOrder = {
    "/assets/app.css",     "/assets/decoder.wasm", "/assets/logo.png",  "/assets/wrapper.js",
    "/assets/x.js",        "/assets/Y.js",         "/Draco/decoder.wasm", "/Draco/index.html",
    "/Draco/wrapper.js",   "/index.html",          "/video/index.html", "/video.html",
};

std::string read_disk_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened is reported, and the function goes on to return an empty string.
  EXPECT_TRUE(in) << "cannot open " << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string read_fixture(std::string_view asset_path) {
  // The leading slash has to go: joining an absolute path with "/" would replace the fixture
  // folder instead of extending it. The path must therefore not be empty.
  return read_disk_file(kFixtureDir / fs::path(asset_path.substr(1)));
}

// Gives the names in the table's form, with a leading slash and forward slashes throughout. The
// order is whatever the directory walk yields, so callers must not depend on it.
std::vector<std::string> fixture_paths_on_disk() {
  std::vector<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(kFixtureDir)) {
    if (entry.is_regular_file()) {
      paths.push_back("/" + fs::relative(entry.path(), kFixtureDir).generic_string());
    }
  }
  return paths;
}

// Encodes three bytes at a time into four characters. The single byte 0x4D becomes the group
// 0x4D0000, whose top two six-bit values are 19 and 16, giving "TQ" and then the padding "==".
std::string base64(const unsigned char* data, std::size_t size) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < size; i += 3) {
    const std::size_t n = std::min<std::size_t>(3, size - i);
    std::uint32_t group = std::uint32_t{data[i]} << 16;
    if (n > 1) group |= std::uint32_t{data[i + 1]} << 8;
    if (n > 2) group |= data[i + 2];
    for (std::size_t k = 0; k < 4; ++k) {
      // A group of n bytes fills n + 1 characters, so positions beyond n are padding.
      out += k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 63] : '=';
    }
  }
  return out;
}

// Hashes the file's bytes with OpenSSL, independently of the table, and writes the result as a
// Content-Security-Policy source, single quotes included.
std::string expected_script_hash(const std::string& bytes) {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EXPECT_EQ(EVP_DigestInit_ex(context, EVP_sha256(), nullptr), 1);
  EXPECT_EQ(EVP_DigestUpdate(context, bytes.data(), bytes.size()), 1);
  EXPECT_EQ(EVP_DigestFinal_ex(context, digest, &length), 1);
  EVP_MD_CTX_free(context);
  return "'sha256-" + base64(digest, length) + "'";
}

// GoogleTest builds the fixture anew for each test, so each one starts with its own table object.
class FixtureAssetTable : public ::testing::Test {
 protected:
  fw::AssetTable table_ = fixture_assets_asset_table();
};

TEST_F(FixtureAssetTable, HoldsEveryFileInCaseInsensitiveWalkOrder) {
  std::vector<std::string> paths;
  for (const fw::AssetEntry& entry : table_.entries()) paths.emplace_back(entry.path);
  EXPECT_EQ(paths, kWalkOrder);

  // The list above fixes the order; this check compares it with the disk as sets, because a
  // directory walk has no set order. A file added to the folder but not to the list fails here.
  const std::vector<std::string> on_disk = fixture_paths_on_disk();
  EXPECT_EQ(std::set<std::string>(on_disk.begin(), on_disk.end()),
            std::set<std::string>(kWalkOrder.begin(), kWalkOrder.end()));
}

TEST_F(FixtureAssetTable, EveryPathFindsItsOwnEntryAndRoundTrips) {
  const auto entries = table_.entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string path(entries[i].path);
    SCOPED_TRACE(path);
    // Compares addresses: the lookup must return the entry inside the table, even where another
    // entry has the same content.
    EXPECT_EQ(table_.find_asset(path), &entries[i]);
    const std::string expected = read_fixture(path);
    // The recorded size is that of the file, not of the compressed stream.
    EXPECT_EQ(entries[i].size, expected.size());
    const auto bytes = table_.read_asset(path);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, expected);
  }
}

TEST_F(FixtureAssetTable, EachReadDecompressesIntoANewBuffer) {
  auto first = table_.read_asset("/index.html");
  ASSERT_TRUE(first.has_value());
  // Changing the returned string must not show in the next read, so a shared cached buffer would
  // fail here.
  first->assign("changed");
  EXPECT_EQ(table_.read_asset("/index.html"), read_fixture("/index.html"));
}

TEST_F(FixtureAssetTable, CopiesViewTheSameData) {
  const fw::AssetTable copy = table_;
  // A copy shares the entries, so a pointer found through one table equals the one found through
  // the other.
  EXPECT_EQ(copy.entries().data(), table_.entries().data());
  EXPECT_EQ(copy.find_asset("/video.html"), table_.find_asset("/video.html"));
}

TEST_F(FixtureAssetTable, AlreadyCompressedFileStoresALongerStream) {
  const fw::AssetEntry* png = table_.find_asset("/assets/logo.png");
  ASSERT_NE(png, nullptr);
  const std::string file = read_fixture("/assets/logo.png");
  // Data that is already compressed can grow, so code must not take the file size as an upper
  // limit for the stream.
  EXPECT_GT(png->compressed.size(), file.size());
  EXPECT_EQ(table_.read_asset("/assets/logo.png"), file);
}

// Near misses of real names: other letter case, a cut or extended name, a missing or doubled
// slash, a query, a bare folder. Fallbacks belong to serve_asset and query removal to strip_query,
// so the table itself must find none of these.
TEST_F(FixtureAssetTable, LookupIsExactAndCaseSensitive) {
  for (const char* path : {"/Index.html", "/assets/X.js", "/assets/y.js", "/draco/wrapper.js",
                           "/index.htm", "/index.html/", "index.html", "//index.html",
                           "/index.html?v=1", "/assets", "/", ""}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(table_.find_asset(path), nullptr);
    EXPECT_EQ(table_.read_asset(path), std::nullopt);
  }
}

TEST_F(FixtureAssetTable, IdenticalFilesShareOneStream) {
  const std::array<std::array<const char*, 2>, 2> pairs{{
      {"/assets/decoder.wasm", "/Draco/decoder.wasm"},
      {"/assets/wrapper.js", "/Draco/wrapper.js"},
  }};
  for (const auto& [a, b] : pairs) {
    SCOPED_TRACE(a);
    const fw::AssetEntry* first = table_.find_asset(a);
    const fw::AssetEntry* second = table_.find_asset(b);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Two separate entries, each with its own path, that point at the same stored bytes.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->compressed.data(), second->compressed.data());
    EXPECT_EQ(first->compressed.size(), second->compressed.size());
    EXPECT_EQ(table_.read_asset(a), table_.read_asset(b));
  }
  // Only those two pairs share: every other file has a stream of its own.
  std::set<const std::uint8_t*> streams;
  for (const fw::AssetEntry& entry : table_.entries()) streams.insert(entry.compressed.data());
  // The walk order lists 12 files, and the two pairs save one stream each, which leaves 10.
  EXPECT_EQ(streams.size(), table_.entries().size() - pairs.size());
}

TEST_F(FixtureAssetTable, ScriptHashesCoverEveryScriptInWalkOrder) {
  std::vector<std::string> expected;
  for (const char* path :
       {"/assets/wrapper.js", "/assets/x.js", "/assets/Y.js", "/Draco/wrapper.js"}) {
    expected.push_back(expected_script_hash(read_fixture(path)));
  }
  const std::vector<std::string> actual(table_.script_hashes().begin(),
                                        table_.script_hashes().end());
  EXPECT_EQ(actual, expected);
  // The opening quote and "sha256-" take 8 characters, the 32-byte digest takes 44 in base64, and
  // the closing quote makes 53.
  for (const std::string& hash : actual) EXPECT_EQ(hash.size(), 53u) << hash;
  // Identical files keep both entries.
  ASSERT_EQ(actual.size(), 4u);
  // The first and last scripts are the two identical wrapper.js files.
  EXPECT_EQ(actual[0], actual[3]);
  EXPECT_TRUE(table_.page_script_hashes().empty());
}

// `served_path` names the file whose bytes and type must come back, which may differ from the path
// requested.
struct ServeCase {
  const char* request;
  const char* served_path;
  const char* content_type;
};

// The order is the exact path, then the path with ".html", then with "/index.html", then the main
// page. "/Draco" has no Draco.html and gets its folder's index, but "/Draco/" with the slash ends
// at the main page.
TEST_F(FixtureAssetTable, ServesWithFallbacksInOrder) {
  const ServeCase cases[] = {
      {"/", "/index.html", "text/html; charset=utf-8"},
      {"/index.html", "/index.html", "text/html; charset=utf-8"},
      {"/video.html", "/video.html", "text/html; charset=utf-8"},
      // ".html" is tried before "/index.html".
      {"/video", "/video.html", "text/html; charset=utf-8"},
      {"/Draco", "/Draco/index.html", "text/html; charset=utf-8"},
      {"/Draco/", "/index.html", "text/html; charset=utf-8"},
      {"/assets/x.js", "/assets/x.js", "text/javascript; charset=utf-8"},
      {"/assets/app.css", "/assets/app.css", "text/css; charset=utf-8"},
      {"/assets/logo.png", "/assets/logo.png", "image/png"},
      {"/assets/decoder.wasm", "/assets/decoder.wasm", "application/wasm"},
      // Unknown paths get the main page, typed as the page actually served.
      {"/assets/missing.js", "/index.html", "text/html; charset=utf-8"},
      {"/Index.html", "/index.html", "text/html; charset=utf-8"},
      {"/ASSETS/x.js", "/index.html", "text/html; charset=utf-8"},
      {"", "/index.html", "text/html; charset=utf-8"},
  };
  for (const ServeCase& c : cases) {
    SCOPED_TRACE(c.request);
    const auto served = fw::serve_asset(table_, c.request);
    ASSERT_TRUE(served.has_value());
    EXPECT_EQ(served->path, c.served_path);
    EXPECT_EQ(served->content_type, c.content_type);
    EXPECT_EQ(served->bytes, read_fixture(c.served_path));
  }
}

// A default table has no index slots at all, so a lookup must cope with zero slots, and there is
// no main page to fall back on.
TEST(EmptyAssetTable, FindsAndServesNothing) {
  const fw::AssetTable table;
  EXPECT_EQ(table.find_asset("/index.html"), nullptr);
  EXPECT_EQ(table.find_asset(""), nullptr);
  EXPECT_EQ(table.read_asset("/index.html"), std::nullopt);
  EXPECT_EQ(fw::serve_asset(table, "/"), std::nullopt);
  EXPECT_EQ(fw::serve_asset(table, "/index.html"), std::nullopt);
  EXPECT_TRUE(table.entries().empty());
  EXPECT_TRUE(table.script_hashes().empty());
  EXPECT_TRUE(table.page_script_hashes().empty());
}

TEST(ServeAsset, WithoutMainPageAnUnknownPathIsNotFound) {
  const fw::AssetTable fixture = fixture_assets_asset_table();
  const fw::AssetEntry* video = fixture.find_asset("/video.html");
  ASSERT_NE(video, nullptr);
  // The copied entry still refers to the fixture table's stream, so no data is duplicated.
  const std::array entries{*video};
  // With a single slot any hash lands on slot 0, and the slot's second value is the position in
  // `entries`.
  const std::array index{fw::AssetIndexSlot{fw::asset_path_hash(video->path), 0}};
  const fw::AssetTable table(entries, index, {});

  EXPECT_EQ(fw::serve_asset(table, "/missing"), std::nullopt);
  const auto served = fw::serve_asset(table, "/video");
  ASSERT_TRUE(served.has_value());
  EXPECT_EQ(served->path, "/video.html");
}

// Paths whose hashes land on the same home slot of a four-slot index.
std::array<std::string, 3> colliding_paths() {
  std::array<std::string, 3> found;
  std::size_t count = 0;
  // With four slots the low two bits of the hash choose the home slot.
  const std::uint64_t home = fw::asset_path_hash("/c0") & 3;
  // Runs until three names are found, however many it has to try. "/c0" matches itself and is the
  // first.
  for (int i = 0; count < found.size(); ++i) {
    const std::string path = "/c" + std::to_string(i);
    if ((fw::asset_path_hash(path) & 3) == home) found[count++] = path;
  }
  return found;
}

// The third path has the same home slot but is not stored. Its lookup must pass both occupied
// slots and stop at the empty one after them.
TEST(AssetTableIndex, ProbesPastCollidingSlots) {
  const auto [first, second, absent] = colliding_paths();
  const std::array entries{fw::AssetEntry{first, {}, 0}, fw::AssetEntry{second, {}, 0}};
  const std::size_t home = fw::asset_path_hash(first) & 3;
  std::array<fw::AssetIndexSlot, 4> index;
  // A free slot is known by its kEmptyAssetSlot marker.
  index.fill({0, fw::kEmptyAssetSlot});
  index[home] = {fw::asset_path_hash(first), 0};
  // The mask wraps around the end: if the home slot is 3, the second entry goes into slot 0.
  index[(home + 1) & 3] = {fw::asset_path_hash(second), 1};
  const fw::AssetTable table(entries, index, {});

  EXPECT_EQ(table.find_asset(first), &table.entries()[0]);
  EXPECT_EQ(table.find_asset(second), &table.entries()[1]);
  EXPECT_EQ(table.find_asset(absent), nullptr);
}

// The only slot is taken, so a missed lookup meets no empty slot to stop at and has to end after
// one trip round the index.
TEST(AssetTableIndex, FullIndexStillEndsAMissedLookup) {
  const std::array entries{fw::AssetEntry{"/only", {}, 0}};
  const std::array index{fw::AssetIndexSlot{fw::asset_path_hash("/only"), 0}};
  const fw::AssetTable table(entries, index, {});
  EXPECT_EQ(table.find_asset("/only"), &table.entries()[0]);
  EXPECT_EQ(table.find_asset("/other"), nullptr);
}

TEST(AssetTableIndex, RejectsAnIndexThatCannotServeTheEntries) {
  const std::array entries{fw::AssetEntry{"/a", {}, 0}, fw::AssetEntry{"/b", {}, 0},
                           fw::AssetEntry{"/c", {}, 0}};
  const std::vector<fw::AssetIndexSlot> empty_slots(8, {0, fw::kEmptyAssetSlot});
  // For three entries, 0 and 2 slots are too few, while 3 and 6 are enough but not powers of two,
  // which choosing a slot by mask requires. 4 and 8 meet both rules.
  for (std::size_t slots : {0u, 2u, 3u, 6u}) {
    SCOPED_TRACE(slots);
    EXPECT_THROW(fw::AssetTable(entries, std::span(empty_slots).first(slots), {}), fw::Error);
  }
  EXPECT_NO_THROW(fw::AssetTable(entries, std::span(empty_slots).first(4), {}));
  EXPECT_NO_THROW(fw::AssetTable(entries, empty_slots, {}));
}

TEST(DecompressAsset, RejectsDamagedStreams) {
  const fw::AssetTable fixture = fixture_assets_asset_table();
  const fw::AssetEntry* page = fixture.find_asset("/index.html");
  ASSERT_NE(page, nullptr);
  const std::vector<std::uint8_t> garbage(16, 0xff);
  // The last two cases keep the stream intact and change the recorded size by one either way: the
  // decompressed length must match it exactly.
  const fw::AssetEntry cases[] = {
      {"/garbage", garbage, 16},
      {"/truncated", page->compressed.first(page->compressed.size() / 2), page->size},
      {"/shorter-than-recorded", page->compressed, page->size + 1},
      {"/longer-than-recorded", page->compressed, page->size - 1},
  };
  for (const fw::AssetEntry& entry : cases) {
    SCOPED_TRACE(entry.path);
    EXPECT_THROW(fw::decompress_asset(entry), fw::Error);
  }
  // The untouched entry still decompresses, so the failures above come from the damage alone.
  EXPECT_EQ(fw::decompress_asset(*page), read_fixture("/index.html"));
}

// Only what follows the last dot of the last path segment counts: "main.js.map" is typed by "map",
// and the dot in "/a.html/inside" belongs to a folder. The extension must match as a whole, so
// "htmlx" is not "html". An unknown, empty or absent one gives application/octet-stream.
TEST(ContentTypeFor, MapsExtensionsCaseInsensitively) {
  const std::array<std::array<const char*, 2>, 34> cases{{
      {"/index.html", "text/html; charset=utf-8"},
      {"/assets/main-DqvYLJnz.js", "text/javascript; charset=utf-8"},
      {"/a/worker.mjs", "text/javascript; charset=utf-8"},
      {"/a/app.css", "text/css; charset=utf-8"},
      {"/a/table.json", "application/json"},
      {"/a/m.wasm", "application/wasm"},
      {"/f/g.woff2", "font/woff2"},
      {"/f/g.woff", "font/woff"},
      {"/f/n.ttf", "font/ttf"},
      {"/f/n.otf", "font/otf"},
      {"/i/a.png", "image/png"},
      {"/i/a.jpg", "image/jpeg"},
      {"/i/a.jpeg", "image/jpeg"},
      {"/i/a.gif", "image/gif"},
      {"/i/a.webp", "image/webp"},
      {"/i/a.svg", "image/svg+xml"},
      {"/favicon.ico", "image/x-icon"},
      {"/t/a.xml", "application/xml"},
      {"/r/readme.txt", "text/plain; charset=utf-8"},
      {"/r/README.md", "text/markdown"},
      {"/enc/webp_enc.d.ts", "text/plain"},
      {"/a/main.js.map", "application/json"},
      {"/m/a.glb", "model/gltf-binary"},
      {"/m/a.gltf", "model/gltf+json"},
      {"/m/a.bin", "application/octet-stream"},
      {"/INDEX.HTML", "text/html; charset=utf-8"},
      {"/i/Logo.PnG", "image/png"},
      {"/f/G.WOFF2", "font/woff2"},
      {"/a/archive.zip", "application/octet-stream"},
      {"/a/no-extension", "application/octet-stream"},
      {"/a.html/inside", "application/octet-stream"},
      {"/a/trailing.", "application/octet-stream"},
      {"/a/x.htmlx", "application/octet-stream"},
      {"", "application/octet-stream"},
  }};
  for (const auto& [path, type] : cases) {
    EXPECT_EQ(fw::content_type_for(path), type) << path;
  }
}

// Whichever of "?" and "#" comes first ends the path, so in "/a.js#frag?x=1" the cut is at the
// "#". A path with neither is returned whole, and an empty one stays empty.
TEST(StripQuery, CutsAtTheFirstQueryOrFragment) {
  const std::array<std::array<const char*, 2>, 7> cases{{
      {"/index.html", "/index.html"},
      {"/index.html?v=1", "/index.html"},
      {"/index.html#top", "/index.html"},
      {"/a.js?x=1#frag", "/a.js"},
      {"/a.js#frag?x=1", "/a.js"},
      {"/?", "/"},
      {"", ""},
  }};
  for (const auto& [url_path, expected] : cases) {
    EXPECT_EQ(fw::strip_query(url_path), expected) << url_path;
  }
}

}  // namespace
