// Asset table lookups and reads, each beside a baseline measured in the same run.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <unordered_map>

#include "fixture_assets.hpp"
#include "framework/core/asset_serving.hpp"

#include "baseline.hpp"

// Times hits, misses, whole reads and a fallback serve against one shared asset table, with two
// baselines that do the same work without it. The table is a function-local static, built by the
// first call to table() and kept until the program ends. The hit cases walk the paths in turn, so
// their figures average over the table instead of repeating one key.
const char* const bench::kBaseline =
    "the standard hash map over the same paths; allocating and copying the same decompressed bytes";

namespace {

const fw::AssetTable& table() {
  static const fw::AssetTable instance = fixture_assets_asset_table();
  return instance;
}

void find_asset_hit(benchmark::State& state) {
  const auto entries = table().entries();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(table().find_asset(entries[i].path));
    // The index wraps, so three entries give 0, 1, 2, 0; the modulo requires a table that isn't
    // empty.
    i = (i + 1) % entries.size();
  }
}
BENCHMARK(find_asset_hit);

// Baseline: the standard hash map over the same paths.
void unordered_map_hit(benchmark::State& state) {
  const auto entries = table().entries();
  std::unordered_map<std::string_view, const fw::AssetEntry*> map;
  // The map keeps views and pointers, not copies, so what they refer to has to outlive it.
  for (const fw::AssetEntry& entry : entries) map.emplace(entry.path, &entry);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.find(entries[i].path));
    i = (i + 1) % entries.size();
  }
}
BENCHMARK(unordered_map_hit);

void find_asset_miss(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(table().find_asset("/assets/missing-0000.js"));
}
BENCHMARK(find_asset_miss);

void read_asset(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(table().read_asset("/assets/logo.png"));
}
BENCHMARK(read_asset);

// Baseline: only allocating and copying the decompressed bytes.
void copy_decompressed(benchmark::State& state) {
  // Read once ahead of the loop, which keeps the read's cost out of the figure; the dereference
  // requires the asset to exist.
  const std::string bytes = *table().read_asset("/assets/logo.png");
  for (auto _ : state) benchmark::DoNotOptimize(std::string(bytes));
}
BENCHMARK(copy_decompressed);

void serve_with_fallback(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(fw::serve_asset(table(), "/assets/missing.js"));
}
BENCHMARK(serve_with_fallback);

}  // namespace
