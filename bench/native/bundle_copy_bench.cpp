// A project's small files (points, dives, sidecars: 1-4 KiB) copied from the data folder into a
// folder the user picked, as an export does. The checked run confines both paths exactly as the
// command body does (the program's configured scope, the program folder and its sidecar resolved
// once as the application keeps them, a few earlier picks); the baseline copies the same files without it. Run with
// --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true so the two alternate.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bundle/bundle_files.hpp"
#include "framework/core/app_context.hpp"
#include "framework/core/scopes/app_paths.hpp"
#include "framework/core/scopes/path_confinement.hpp"
#include "lib/permissions/configured_scopes.hpp"

#include "baseline.hpp"

const char* const bench::kBaseline =
    "copying the same files without the path checks, in the same run";

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 1000;

struct Fixture {
  fs::path root, data, picked;
  fw::AppPaths paths;
  fw::BundleConfig bundle;
  fw::FsScope scope;
  fw::PickedPaths picks;
  std::vector<fs::path> never;
  std::vector<std::pair<std::string, std::string>> copies;

  Fixture() {
    char pattern[] = "/tmp/velmora-copy-bench-XXXXXX";
    root = ::mkdtemp(pattern);
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
      const fs::path folder = std::string(name) == "HOME" ? root : root / name;
      ::setenv(name, folder.c_str(), 1);
    }
    fs::create_directories(root / "program");
    fs::create_symlink("/usr/bin/ffmpeg", root / "program" / "ffmpeg");
    paths = fw::AppPaths::from_environment("com.velmora3.app", root / "program");
    bundle.external_bin = {"binaries/ffmpeg"};
    velmora::apply_configured_scopes(scope, paths);
    never = fw::never_reached(paths, bundle);

    data = *paths.app_data() / "projects" / "p1" / "points";
    picked = root / "Exports" / "site-export";
    fs::create_directories(data);
    fs::create_directories(picked);
    picks.record("main", root / "Exports" / "earlier.glb", false);
    picks.record("main", root / "Reports", true);
    picks.record("main", picked, true);
    for (int i = 0; i < kFiles; ++i) {
      const std::string name = "point-" + std::to_string(i) + ".json";
      std::ofstream(data / name) << std::string(1024 + (i * 37) % 3072, 'p');
      copies.emplace_back((data / name).string(), (picked / "points" / name).string());
    }
  }
  ~Fixture() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void confine(const Fixture& f, const std::string& path, fw::FsAccess access) {
  const fw::PathConfinement rule{f.scope, f.picks, f.never, f.paths.resource().value_or(fs::path())};
  fw::confine_path(rule, "main", path, access);
}

void BM_CopyUnchecked(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state)
    for (const auto& [from, to] : f.copies) velmora::copy_bundle_file(from, to);
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_CopyConfined(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state)
    for (const auto& [from, to] : f.copies) {
      confine(f, from, fw::FsAccess::Read);
      confine(f, to, fw::FsAccess::Write);
      velmora::copy_bundle_file(from, to);
    }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

}  // namespace

BENCHMARK(BM_CopyUnchecked)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_CopyConfined)->Unit(benchmark::kMillisecond)->MinTime(0.5);
