#!/usr/bin/env bash
# Runs every suite, each printing its own summary, and fails when any of them failed.
set -uo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
failed=()

echo "== Native tests (CTest)"
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" || failed+=(native)

echo "== Page unit tests (Vitest)"
npx vitest run || failed+=(unit)

echo "== End-to-end tests (Chromium against the host)"
VELMORA3_BIN="$PWD/$build_dir/velmora3-test-host" npx vitest run --config e2e/vitest.config.ts || failed+=(e2e)

if ((${#failed[@]})); then
  echo "Failed suites: ${failed[*]}"
  exit 1
fi
echo "All suites passed."
