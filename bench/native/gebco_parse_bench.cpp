// Parse time of a 1000 x 1000 OPeNDAP ASCII reply, the largest subset a call may ask for. The
// reply is the local stand-in's text (bench/gebco/compare_parse.sh passes the same file to a plain
// Python reader in the same run); without GEBCO_PARSE_REPLY the same text is built here.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "framework/core/process/child_process.hpp"
#include "framework/core/util/utf8.hpp"
#include "gebco/gebco_ascii_parser.hpp"
#include "gebco/gebco_commands.hpp"

#include "baseline.hpp"

const char* const bench::kBaseline =
    "none here (bench/gebco/compare_parse.sh sets it beside a plain Python reader of the same text)";

namespace {

constexpr std::int64_t kRows = 1000, kCols = 1000, kRow0 = 20000, kCol0 = 42800;

// The stand-in's seamount field (tests/peers/gebco/gebco_standin.py).
long elevation(std::int64_t r, std::int64_t c) {
  std::int64_t dr = r % 1200 - 600, dc = c % 1200 - 600;
  std::int64_t cone = std::max<std::int64_t>(0, 4200 - 7 * (std::abs(dr) + std::abs(dc)));
  return static_cast<long>(-4800 + cone + (r % 1200) / 8 - (c % 1200) / 16);
}

std::string built_reply() {
  std::string text = "Dataset {\n    Grid {\n      ARRAY:\n        Int16 elevation[lat = 1000][lon = 1000];\n"
                     "    } elevation;\n} GEBCO_2026.nc;\n---------------------------------------------\n"
                     "elevation.elevation[1000][1000]\n";
  for (std::int64_t i = 0; i < kRows; ++i) {
    text += "[" + std::to_string(i) + "]";
    for (std::int64_t j = 0; j < kCols; ++j) text += ", " + std::to_string(elevation(kRow0 + i, kCol0 + j));
    text += "\n";
  }
  return text + "\nelevation.lat[1000]\n0\n";
}

const std::string& reply() {
  static const std::string text = [] {
    const char* path = std::getenv("GEBCO_PARSE_REPLY");
    if (!path || !*path) return built_reply();
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(std::string("Reading the reply ") + path + " failed");
    std::ostringstream data;
    data << in.rdbuf();
    return std::move(data).str();
  }();
  return text;
}

void BM_ParseGebcoAscii(benchmark::State& state) {
  const std::string& text = reply();
  for (auto _ : state) {
    auto values = velmora::parse_gebco_ascii(text, kRows, kCols);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["reply_MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_ParseGebcoAscii)->Unit(benchmark::kMillisecond);

// What the command does with the body besides parsing: the UTF-8 check and the JSON reply.
void BM_DecodeParseAndReply(benchmark::State& state) {
  const std::string& text = reply();
  for (auto _ : state) {
    velmora::GebcoSubset subset{0, 1, 0, 1, kCols, kRows,
                                velmora::parse_gebco_ascii(fw::utf8_lossy(text), kRows, kCols)};
    std::string json = velmora::gebco_subset_json(subset).dump();
    benchmark::DoNotOptimize(json.data());
  }
}
BENCHMARK(BM_DecodeParseAndReply)->Unit(benchmark::kMillisecond);

}  // namespace
