#!/usr/bin/env bash
# `write_export_file` of a 50 MB payload from the desktop page (WebKitGTK under Xvfb) to disk,
# in MB/s of payload. Usage: bench/export/write_export_throughput_desktop.sh [build-dir]
set -euo pipefail
build_dir=$(cd "${1:-build}" && pwd)
runs=${RUNS:-5}
size=$(( ${MEGABYTES:-50} * 1000000 ))
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
export HOME=$work XDG_DATA_HOME=$work/d XDG_CONFIG_HOME=$work/c XDG_CACHE_HOME=$work/k XDG_STATE_HOME=$work/s
# The program writes only inside its data folder (or what a dialog picked).
mkdir -p "$work/d/com.velmora3.app"
probe=$(cat "$(dirname "$0")/export_probe.js")
VELMORA3_TEST_LOG=$work/log VELMORA3_TEST_EVAL="$probe; exportThroughput($size, '$work/d/com.velmora3.app/export.bin', $runs).then((r) => window.__VELMORA_IPC__.invoke('test_log', {text: r.total.toFixed(1) + ' ' + r.call.toFixed(1)})).then(() => window.__VELMORA_IPC__.invoke('test_exit'))" \
  timeout 300 "$build_dir/velmora3-test-host" >/dev/null 2>&1
read -r total call < "$work/log"
written=$(stat -c %s "$work/d/com.velmora3.app/export.bin")
[ "$written" -eq "$size" ] || { echo "the written file has $written bytes, not $size" >&2; exit 1; }
awk -v t="$total" -v c="$call" -v s="$size" -v r="$runs" 'BEGIN {
  printf "write_export_file %d MB, desktop (median of %d): %.1f MB/s of payload (%.0f ms; the call alone %.1f MB/s)\n",
    s / 1e6, r, s / 1e6 / (t / 1000), t, s / 1e6 / (c / 1000) }'
