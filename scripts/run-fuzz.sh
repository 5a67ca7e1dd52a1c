#!/usr/bin/env bash
# Fuzzes every target for SECONDS (default 300), four at a time, keeping what each finds under
# BUILD/fuzz/found/<target> so a later run goes on from there; crashes land in BUILD/fuzz/crashes.
# Closes with each target's executions per second and the coverage it reached.
# Usage: run-fuzz.sh [build dir] [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(realpath -m "${1:-build}")
seconds=${2:-300}
fuzz_dir=$build_dir/fuzz
targets=$(sed -n 's/^set(VELMORA_FUZZ_TARGETS \(.*\)/\1/p; s/^  \([a-z_ ]*\))$/\1/p' tests/fuzz/targets.cmake)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
printf '%s\n' $targets | xargs -P 4 -I{} sh -c \
  "tests/fuzz/run_fuzz_target.sh '$fuzz_dir/{}_fuzz' tests/fuzz/corpus/{} '$seconds' '$fuzz_dir/crashes' \
     '$fuzz_dir/found/{}' > '$logs/{}.log' 2>&1 || echo 'fuzz target {} failed: see $fuzz_dir/crashes'"
# "seeds" is the coverage of the committed corpus alone, "cov" what the run reached.
printf '%-16s %10s %8s %8s %8s\n' target exec/s seeds cov ft
field() { sed -n "s/.* $1: \([0-9]*\).*/\1/p" <<<"$2"; }
for target in $targets; do
  log=$logs/$target.log
  inited=$(grep -m1 'INITED' "$log" || true)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1)
  execs=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  printf '%-16s %10s %8s %8s %8s\n' "$target" "${execs:-?}" "$(field cov "$inited")" "$(field cov "$last")" \
    "$(field ft "$last")"
done
