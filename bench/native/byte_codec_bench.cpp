// MB/s of payload (the bytes, not their text) through the bridge's byte-array paths. A plain
// memcpy of the same bytes is the baseline; a generic JSON tree shows what the fast path avoids.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "framework/core/bridge/byte_array_codec.hpp"
#include "framework/core/bridge/page_message_reader.hpp"

#include "baseline.hpp"

const char* const bench::kBaseline =
    "a plain memcpy of the same bytes; a generic JSON tree of the same payload";

namespace {

// Compressed media (JPEG frames, archives) is close to uniformly random bytes: ~3.6 characters each.
std::vector<std::uint8_t> payload(std::size_t size) {
  std::mt19937 random(42);
  std::vector<std::uint8_t> bytes(size);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

std::string export_message(const std::vector<std::uint8_t>& bytes) {
  return R"({"id":7,"cmd":"write_export_file","args":{"path":"/tmp/export.glb","bytes":)" +
         fw::encode_byte_array(bytes) + "}}";
}

void report(benchmark::State& state, std::size_t payload_bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * payload_bytes));
  state.counters["payload_MB"] =
      benchmark::Counter(static_cast<double>(payload_bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Memcpy(benchmark::State& state) {
  const auto bytes = payload(static_cast<std::size_t>(state.range(0)));
  std::vector<std::uint8_t> copy(bytes.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  report(state, bytes.size());
}

void BM_Encode(benchmark::State& state) {
  const auto bytes = payload(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::string text = fw::encode_byte_array(bytes);
    benchmark::DoNotOptimize(text.data());
  }
  report(state, bytes.size());
}

void BM_Decode(benchmark::State& state) {
  const auto bytes = payload(static_cast<std::size_t>(state.range(0)));
  const std::string text = fw::encode_byte_array(bytes);
  for (auto _ : state) {
    auto decoded = fw::decode_byte_array(text);
    benchmark::DoNotOptimize(decoded->data());
  }
  report(state, bytes.size());
}

// The whole incoming call as the host reads it: the page message with the array as a byte node.
void BM_ReadPageMessage(benchmark::State& state) {
  const auto bytes = payload(static_cast<std::size_t>(state.range(0)));
  const std::string message = export_message(bytes);
  for (auto _ : state) {
    fw::Json read = fw::read_page_message(message);
    benchmark::DoNotOptimize(read["args"]["bytes"].get_binary().data());
  }
  report(state, bytes.size());
}

void BM_JsonTreeParse(benchmark::State& state) {
  const auto bytes = payload(static_cast<std::size_t>(state.range(0)));
  const std::string message = export_message(bytes);
  for (auto _ : state) {
    fw::Json read = fw::Json::parse(message);
    benchmark::DoNotOptimize(read.size());
  }
  report(state, bytes.size());
}

void BM_JsonTreeDump(benchmark::State& state) {
  const auto bytes = payload(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::string text = fw::Json(bytes).dump();
    benchmark::DoNotOptimize(text.data());
  }
  report(state, bytes.size());
}

constexpr std::int64_t kFrame = 64 << 10;    // a preview frame
constexpr std::int64_t kFile = 5 << 20;      // an exported model or a bundle file

BENCHMARK(BM_Memcpy)->Arg(kFrame)->Arg(kFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Encode)->Arg(kFrame)->Arg(kFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decode)->Arg(kFrame)->Arg(kFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadPageMessage)->Arg(kFrame)->Arg(kFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JsonTreeParse)->Arg(kFrame)->Arg(kFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JsonTreeDump)->Arg(kFrame)->Arg(kFile)->Unit(benchmark::kMicrosecond);

}  // namespace
