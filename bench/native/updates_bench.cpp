// Update packages: signature check of a 100 MB package (both kinds), and download throughput
// from the local update server beside curl fetching the same file in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/core/net/https_client.hpp"
#include "minisign_signer.hpp"
#include "update_standin.hpp"
#include "updates/minisign.hpp"
#include "updates/update_commands.hpp"

#include "baseline.hpp"

// Times signature verification on its own, then a complete update download beside curl. The
// package, the signer and the server are function-local statics made on first use, so the cases
// share the same bytes, key pair and server. Signatures are made before the timed loops, which
// leaves signing out of the figures.
const char* const bench::kBaseline =
    "curl fetching the same file from the same local server, in the same run";

namespace {

constexpr std::size_t kPackageBytes = 100'000'000;

const std::vector<std::uint8_t>& package() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::vector<std::uint8_t> out(kPackageBytes);
    // The bytes depend only on the index, so every run signs and sends the same package; index 1,
    // for example, gives 187.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    return out;
  }();
  return bytes;
}

// Signature and public key must come from the same signer, or verification can't succeed.
const test::MinisignSigner& signer() {
  static const test::MinisignSigner instance;
  return instance;
}

void BM_VerifySignature(benchmark::State& state) {
  const bool prehashed = state.range(0) == 1;
  const std::string signature = signer().sign(package(), prehashed);
  const auto key = velmora::parse_minisign_public_key(signer().public_key_setting());
  for (auto _ : state) velmora::verify_minisign(package(), signature, key);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPackageBytes));
  state.SetLabel(prehashed ? "prehashed (ED)" : "legacy (Ed)");
}
BENCHMARK(BM_VerifySignature)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

test::UpdateStandIn& server() {
  static test::UpdateStandIn instance;
  // A static's initializer runs once, so the first call writes the package and exports the CA
  // bundle path; later calls just return the server.
  static const bool written = [] {
    instance.write("packages/big.tar.gz", package());
    ::setenv(fw::kExtraCaBundleVariable, instance.ca_bundle().c_str(), 1);
    return true;
  }();
  (void)written;
  return instance;
}

void BM_DownloadUpdate(benchmark::State& state) {
  velmora::UpdateSettings settings;
  velmora::PendingUpdate record;
  record.version = "9.0.0";
  record.current_version = "3.0.0";
  record.url = server().url("files/packages/big.tar.gz");
  record.signature = signer().sign(package());
  record.public_key = signer().public_key_setting();
  for (auto _ : state) {
    // A fresh state is filled from the record each time, so no iteration depends on what the
    // previous download left in the slot.
    velmora::UpdateState slots;
    slots.pending.with([&](auto& slot) { slot = record; });
    velmora::download_update(slots, settings, [](const fw::Json&) {});
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPackageBytes));
  state.SetLabel("download, progress and verification");
}
BENCHMARK(BM_DownloadUpdate)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_CurlSameFile(benchmark::State& state) {
  // With --fail an HTTP error gives a nonzero exit status, so an error page isn't timed as a
  // download.
  const std::string command = "curl -sS --fail -o /dev/null --cacert " + server().ca_bundle() + " " +
                              server().url("files/packages/big.tar.gz");
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPackageBytes));
  state.SetLabel("baseline: curl to /dev/null");
}
// Wall time is needed here because curl runs as a child process, whose CPU time isn't this
// thread's; it also includes starting the shell and curl.
BENCHMARK(BM_CurlSameFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
