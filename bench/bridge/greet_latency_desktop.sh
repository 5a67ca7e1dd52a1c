#!/usr/bin/env bash
# `greet` round-trip latency in the desktop window (WebKitGTK under Xvfb).
set -euo pipefail
build_dir=$(cd "${1:-build}" && pwd)
count=${COUNT:-2000}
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
probe=$(cat "$(dirname "$0")/latency_probe.js")
VELMORA3_TEST_LOG=$work/log VELMORA3_TEST_EVAL="$probe; greetLatency($count).then((r) => window.__VELMORA_IPC__.invoke('test_log', {text: r.median.toFixed(3) + ' ' + r.p99.toFixed(3)})).then(() => window.__VELMORA_IPC__.invoke('test_exit'))" \
  timeout 120 "$build_dir/velmora3-test-host" >/dev/null 2>&1
read -r median p99 < "$work/log"
echo "greet round trip, desktop ($count calls, batches of 10): median $median ms, p99 $p99 ms"
