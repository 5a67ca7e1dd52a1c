#!/usr/bin/env bash
# `write_export_file` of a 50 MB payload from the desktop page (WebKitGTK under Xvfb) to disk,
# in MB/s of payload. Usage: bench/export/write_export_throughput_desktop.sh [build-dir]
set -euo pipefail
build_dir=$(cd "${1:-build}" && pwd)
runs=${RUNS:-5}
size=$(( ${MEGABYTES:-50} * 1000000 ))
work=$(mktemp -d)
harness="$(dirname "$0")/../../tools/harness"
# shellcheck source=../../tools/harness/display.sh
source "$harness/display.sh"
# shellcheck source=../../tools/harness/environment.sh
source "$harness/environment.sh"
trap 'harness_stop_display; rm -rf "$work"' EXIT
harness_start_display "$work" "$work" || { echo "$harness_display_error" >&2; exit 1; }
harness_home "$work/home"
harness_offline_services
# The program writes only inside its data folder (or what a dialog picked).
mkdir -p "$XDG_DATA_HOME/com.velmora3.app"
probe=$(cat "$(dirname "$0")/export_probe.js")
VELMORA3_TEST_LOG=$work/log VELMORA3_TEST_EVAL="$probe; exportThroughput($size, '$XDG_DATA_HOME/com.velmora3.app/export.bin', $runs).then((r) => window.__VELMORA_IPC__.invoke('test_log', {text: r.total.toFixed(1) + ' ' + r.call.toFixed(1)})).then(() => window.__VELMORA_IPC__.invoke('test_exit'))" \
  timeout 300 "$build_dir/velmora3-test-host" >/dev/null 2>&1
read -r total call < "$work/log"
written=$(stat -c %s "$XDG_DATA_HOME/com.velmora3.app/export.bin")
[ "$written" -eq "$size" ] || { echo "the written file has $written bytes, not $size" >&2; exit 1; }
awk -v t="$total" -v c="$call" -v s="$size" -v r="$runs" 'BEGIN {
  printf "write_export_file %d MB, desktop (median of %d): %.1f MB/s of payload (%.0f ms; the call alone %.1f MB/s)\n",
    s / 1e6, r, s / 1e6 / (t / 1000), t, s / 1e6 / (c / 1000) }'
