#!/usr/bin/env bash
# Builds the program and its native tests under AddressSanitizer and UndefinedBehaviorSanitizer in
# a build folder of their own and runs the native unit tests there. The desktop tests (a real
# WebKitGTK under Xvfb) and the fuzz targets (sanitized already) are left to the normal suite.
# Leaks are not reported: the program keeps some objects for the whole run on purpose. The
# quarantine of freed memory is kept small, as tests that bound memory read the resident size.
# Usage: run-sanitized-tests.sh [build dir] [jobs]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(realpath -m "${1:-build-sanitize}")
jobs=${2:-4}
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$build_dir" -DVELMORA_BENCH=OFF -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >"$build_dir.configure.log" ||
  { cat "$build_dir.configure.log"; exit 1; }
cmake --build "$build_dir" -j "$jobs"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:quarantine_size_mb=8
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" -E '^fuzz_|^desktop'
