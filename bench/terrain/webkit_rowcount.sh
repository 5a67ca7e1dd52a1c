#!/usr/bin/env bash
# The import wizard's row count in the desktop web view (WebKitGTK under Xvfb, the real host)
# against `wc -l` on the same large survey, page cache warm for both. The survey is picked once
# through the wizard's file input; each run then counts it again in the wizard, reads the same
# slices with nothing counted (the web view's floor) and times `wc -l`, in turn.
# Run: bench/terrain/webkit_rowcount.sh <velmora3-test-host> [runs] [megabytes]
set -euo pipefail

readonly test_name='webkit row count bench'
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
# shellcheck source=../../tests/desktop/desktop_lib.sh
source "$repo/tests/desktop/desktop_lib.sh"
# shellcheck source=../../tests/desktop/file_chooser_lib.sh
source "$repo/tests/desktop/file_chooser_lib.sh"
runs=${BENCH_RUNS:-${2:-5}}
megabytes=${3:-1000}
desktop_init "${1:?usage: $0 <velmora3-test-host> [runs] [megabytes]}" "$repo/build/bench-artifacts/webkit-rowcount"

survey="$work/survey_${megabytes}mb.xyz"
echo "writing a ${megabytes} MB survey"
node "$here/write_survey.mjs" "$survey" "$megabytes"
cat "$survey" >/dev/null

start_display
make_home home
seed_project p-rowcount "Row count"
go="$XDG_DATA_HOME/com.velmora3.app/bench-go-"
mkdir -p "$(dirname "$go")"
# In a block, so the helpers' names stay the page script's own.
script=$(echo "{"; cat "$here/webkit_page_helpers.js"; sed -e "s|__RUNS__|$runs|" -e "s|__GO__|'$go'|" "$here/webkit_rowcount_page.js"; echo "}")
log="$work/page.log"
: >"$log"
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
start_host rowcount VELMORA3_TEST_EVAL="$script" VELMORA3_TEST_LOG="$log"
find_window
wait_until 90 grep -q -e '^choose=' -e '^error=' "$log" || fail "the wizard did not open within 90 s: $(tr '\n' ' ' <"$log")"
if grep -q '^error=' "$log"; then fail "the page script failed: $(grep '^error=' "$log")"; fi
IFS=, read -r button_x button_y <<<"$(sed -n 's/^choose=//p' "$log")"
pick_in_chooser "$button_x" "$button_y" "$survey"

wc_ms=()
for run in $(seq "$runs"); do
  wait_until 600 grep -q -e "^ready=$run\$" -e '^error=' "$log" || fail "run $run never started: $(tail -n3 "$log")"
  if grep -q '^error=' "$log"; then fail "the page script failed: $(grep '^error=' "$log")"; fi
  started=$(date +%s%N)
  lines=$(wc -l <"$survey")
  wc_ms+=("$(( ($(date +%s%N) - started) / 1000 ))")
  touch "$go$run"
done
wait_until 600 grep -q -e '^end$' -e '^error=' "$log" || fail "the last run did not end: $(tail -n3 "$log")"
if grep -q '^error=' "$log"; then fail "the page script failed: $(grep '^error=' "$log")"; fi
close_and_expect_exit rowcount
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

wizard=$(sed -n 's/^run=.* wizard=\([0-9.]*\) .*/\1/p' "$log")
read_only=$(sed -n 's/^run=.* read=\([0-9.]*\)$/\1/p' "$log")
wc_lines=$(printf '%s\n' "${wc_ms[@]}" | awk '{ printf "%.1f\n", $1 / 1000 }')
echo "$runs alternating runs, ${megabytes} MB survey, $lines line ends; load average $load_before before, $load_after after"
echo "the wizard as picked: $(sed -n 's/^first=//p' "$log")"
# The bench harness's report: min / median / max, ratios to wc -l (goal within 4).
node --input-type=module -e "
import { reportSamples } from '$repo/bench/lib/bench.mjs';
const list = (text) => text.trim().split('\\n').map(Number);
reportSamples({ bench: 'row count, desktop', argv: [], figures: [{ figure: 'row count of the survey', baseline: 'wc -l',
  samples: { 'in the wizard': list(process.argv[1]), 'the slices read alone': list(process.argv[2]), 'wc -l': list(process.argv[3]) } }] });
" "$wizard" "$read_only" "$wc_lines"
