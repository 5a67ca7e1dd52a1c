#!/usr/bin/env bash
# `greet` round-trip latency in the desktop window (WebKitGTK under Xvfb).
set -euo pipefail
build_dir=$(cd "${1:-build}" && pwd)
count=${COUNT:-2000}
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
export HOME=$work XDG_DATA_HOME=$work/d XDG_CONFIG_HOME=$work/c XDG_CACHE_HOME=$work/k XDG_STATE_HOME=$work/s
probe=$(cat "$(dirname "$0")/latency_probe.js")
VELMORA3_TEST_LOG=$work/log VELMORA3_TEST_EVAL="$probe; greetLatency($count).then((r) => window.__VELMORA_IPC__.invoke('test_log', {text: r.median.toFixed(3) + ' ' + r.p99.toFixed(3)})).then(() => window.__VELMORA_IPC__.invoke('test_exit'))" \
  timeout 120 "$build_dir/velmora3-test-host" >/dev/null 2>&1
read -r median p99 < "$work/log"
echo "greet round trip, desktop ($count calls, batches of 10): median $median ms, p99 $p99 ms"
