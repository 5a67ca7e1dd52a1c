#!/usr/bin/env bash
# Parse time of a 1000 x 1000 GEBCO ASCII reply: the native parser beside a plain Python reader
# (split into lines, split at commas, float()) of the same text, in the same run. Prints figures;
# never fails on time. Usage: bench/gebco/compare_parse.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=${1:-build}
bench="$build_dir/bench/native/gebco_parse_bench"
[ -x "$bench" ] || { echo "compare_parse: $bench is missing; build with -DVELMORA_BENCH=ON" >&2; exit 1; }
echo "baseline: a plain Python reader (split into lines, split at commas, float()) of the same text, in the same run"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The stand-in's own reply text for rows 20000..20999 and columns 42800..43799.
python3 - "$work/reply.txt" <<'PY'
import sys
sys.path.insert(0, "tests/peers/gebco")
import gebco_standin
with open(sys.argv[1], "w", newline="") as f:
    f.write(gebco_standin.subset_text("normal", 20000, 20999, 42800, 43799))
PY

python_ms=$(python3 - "$work/reply.txt" <<'PY'
import sys, time

def read(text, rows, cols):
    lines = text.split("\n")
    start = next(i for i, line in enumerate(lines) if line.lstrip().startswith("elevation.elevation["))
    values = []
    for line in lines[start + 1:]:
        line = line.strip()
        if not line:
            break
        values.extend(float(piece) for piece in line.partition(",")[2].split(","))
    if len(values) != rows * cols:
        raise SystemExit(f"python reader: {len(values)} values")
    return values

text = open(sys.argv[1], encoding="utf-8").read()
best = float("inf")
for _ in range(5):
    began = time.perf_counter()
    read(text, 1000, 1000)
    best = min(best, time.perf_counter() - began)
print(f"{best * 1000:.1f}")
PY
)

GEBCO_PARSE_REPLY="$work/reply.txt" "$bench" --benchmark_filter=BM_ParseGebcoAscii --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_format=json --benchmark_out="$work/native.json" \
  --benchmark_out_format=json > /dev/null
native_ms=$(python3 -c '
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
print("%.1f" % next(r["real_time"] for r in runs if r.get("aggregate_name") == "median"))' "$work/native.json")

size_mb=$(python3 -c 'import os, sys; print("%.1f" % (os.path.getsize(sys.argv[1]) / 1e6))' "$work/reply.txt")
echo "GEBCO 1000x1000 ASCII reply ($size_mb MB), parse time:"
echo "  parse_gebco_ascii (median of 5): $native_ms ms   (goal < 150 ms)"
echo "  plain Python reader (best of 5): $python_ms ms"
python3 -c 'import sys; n, p = map(float, sys.argv[1:]); print("  native is %.1fx faster than the Python reader" % (p / n))' \
  "$native_ms" "$python_ms"
