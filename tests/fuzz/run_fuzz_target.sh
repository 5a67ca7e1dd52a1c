#!/usr/bin/env bash
# Runs one fuzz target over its committed seeds, then mutates them for SECONDS. New inputs go to
# a scratch folder so the committed corpus stays as it is; a crashing input is kept under
# ARTIFACTS and its path printed. Usage: run_fuzz_target.sh TARGET CORPUS SECONDS ARTIFACTS [FOUND]
set -euo pipefail
target=$1 corpus=$2 seconds=$3 artifacts=$4 found=${5:-}
mkdir -p "$artifacts"
if [[ -z $found ]]; then
  found=$(mktemp -d)
  trap 'rm -rf "$found"' EXIT
fi
mkdir -p "$found"
# Not exec: the scratch folder's trap has to outlive the target.
"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$artifacts/$(basename "$target")-" "$found" "$corpus"
