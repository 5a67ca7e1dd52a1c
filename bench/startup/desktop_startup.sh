#!/usr/bin/env bash
# Start-up from exec to the first bridge reply in the desktop window, against a bare WebKitGTK
# window that loads a static page from a custom scheme and posts once. Runs both under one Xvfb.
set -euo pipefail
build_dir=$(cd "${1:-build}" && pwd)
runs=${RUNS:-7}
host="$build_dir/velmora3-test-host"
bare="$build_dir/bench/native/startup/bare_webkit_startup"
for program in "$host" "$bare"; do [ -x "$program" ] || { echo "missing $program (make build)" >&2; exit 1; }; done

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

now() { date +%s%N; }
measure() {  # prints milliseconds from exec to exit
  local start end
  start=$(now)
  timeout 60 "$@" >/dev/null 2>&1
  end=$(now)
  echo $(((end - start) / 1000000))
}
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

# One warm-up each, so both read their libraries from the page cache.
measure "$bare" >/dev/null
VELMORA3_TEST_EVAL="window.__VELMORA_IPC__.invoke('plugin:app|version').then(() => window.__VELMORA_IPC__.invoke('test_exit'))" \
  measure "$host" >/dev/null

bare_times=() host_times=()
for _ in $(seq "$runs"); do
  bare_times+=("$(measure "$bare")")
  host_times+=("$(VELMORA3_TEST_EVAL="window.__VELMORA_IPC__.invoke('plugin:app|version').then(() => window.__VELMORA_IPC__.invoke('test_exit'))" measure "$host")")
done
bare_median=$(printf '%s\n' "${bare_times[@]}" | median)
host_median=$(printf '%s\n' "${host_times[@]}" | median)
echo "desktop start-up to first bridge reply (median of $runs): velmora3 ${host_median} ms, bare WebKitGTK ${bare_median} ms, ratio $(awk -v a="$host_median" -v b="$bare_median" 'BEGIN {printf "%.2f", a / b}')"
