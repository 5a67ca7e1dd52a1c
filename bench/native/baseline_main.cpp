// The benches' main: the line naming the baseline first, before the library's own context (and in
// that context too, so a JSON report keeps it). A JSON or CSV report on stdout stays parseable:
// the line goes to stderr then.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string_view>

#include "baseline.hpp"

int main(int argc, char** argv) {
  FILE* out = stdout;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.substr(0, 19) == "--benchmark_format=" && arg != "--benchmark_format=console") out = stderr;
  }
  std::fprintf(out, "baseline: %s\n", bench::kBaseline);
  std::fflush(out);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::AddCustomContext("baseline", bench::kBaseline);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
