#!/usr/bin/env bash
# Runs the native, unit, end-to-end and type suites at once, each into a log of its own, prints the
# logs in order as they finish and closes with one line summing every suite: "N passed, N failed".
# Exits non-zero when any suite failed. Usage: run-tests.sh [build dir] [suite...]
set -uo pipefail
cd "$(dirname "$0")/.."
# Tests and benches run their own stand-ins; the services the program would otherwise reach
# point at a closed loopback port, so nothing leaves this machine.
# shellcheck source=../tools/harness/environment.sh
source tools/harness/environment.sh
harness_offline_services
build_dir=$(realpath -m "${1:-build}")
shift $(($# > 0 ? 1 : 0))
suites=("$@")
((${#suites[@]})) || suites=(native unit e2e types)

out=$(mktemp -d /tmp/velmora-tests-XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$out"' EXIT

declare -A title=(
  [native]='Native tests (CTest)'
  [unit]='Page unit tests (Vitest)'
  [e2e]='End-to-end tests (Chromium against the host)'
  [types]='Type and import checks (tsc, scripts/importBoundaries.mjs)'
)

# A failed test gets one more try, as the page suites' do (the desktop ones draw through Xvfb,
# WebKitGTK and GStreamer beside the other suites), and is named when that passes; the first try's
# report then counts it as passed. A fault fails both tries.
run_native() {
  ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" --output-junit "$out/native.xml" && return 0
  local failed p f s
  failed=$(node scripts/failedTests.mjs --names "$out/native.xml")
  [[ -n $failed ]] || return 1
  echo "== One more try for: ${failed//$'\n'/, }"
  ctest --test-dir "$build_dir" --rerun-failed --output-on-failure -j "$(nproc)" --output-junit "$out/native-retry.xml" ||
    return 1
  sed 's/.*/  ↻ native › & (passed on retry 1)/' <<<"$failed" >>"$out/native.retried"
  read -r p f s < <(counts native)
  echo "$((p + f)) 0 $s" >"$out/native.counts"
}

# Beside the other suites a heavy unit test can take several times its usual time, and a load spike
# can starve one: it gets one more try, named at the end; a fault that fails twice fails the run.
run_unit() {
  VELMORA3_RETRIED_FILE="$out/unit.retried" npx vitest run --testTimeout=30000 --retry=1 \
    --reporter=default --reporter=json --reporter=./scripts/retriedReporter.mjs --outputFile.json="$out/unit.json"
}

run_e2e() {
  VELMORA3_RETRIED_FILE="$out/e2e.retried" VELMORA3_BIN="$build_dir/velmora3-test-host" \
    npx vitest run --config e2e/vitest.config.ts \
    --reporter=default --reporter=json --reporter=./scripts/retriedReporter.mjs --outputFile.json="$out/e2e.json"
}

# The page's types, the tools' types and the import rules: each check one pass or one failure.
# A failure's lines name the file and the error or the rule it breaks.
TYPE_CHECKS=('npx tsc --noEmit -p tsconfig.json' 'npx tsc --noEmit -p tsconfig.node.json' 'node scripts/importBoundaries.mjs web')
run_types() {
  local check passed=0 failed=0
  for check in "${TYPE_CHECKS[@]}"; do
    echo "\$ $check"
    if $check; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
  done
  echo "$passed $failed 0" >"$out/types.counts"
  ((failed == 0))
}

# Node leaves an output pipe it shares non-blocking; a long log written into a full pipe (a slow
# reader of this script's output) would then be cut short.
blocking_output() {
  python3 -c 'import os
for fd in (1, 2): os.set_blocking(fd, True)' 2>/dev/null || true
}

# Prints "passed failed skipped" of a suite from its report; nothing when it wrote none.
counts() {
  case $1 in
    types) [[ -s $out/types.counts ]] && cat "$out/types.counts" ;;
    native) [[ -s $out/native.counts ]] && cat "$out/native.counts" && return
      [[ -s $out/native.xml ]] && node -e '
      const xml = require("fs").readFileSync(process.argv[1], "utf8");
      const attr = (name) => Number((new RegExp(`<testsuite\\b[^>]*\\b${name}="(\\d+)"`).exec(xml) ?? [])[1] ?? 0);
      const skipped = attr("skipped") + attr("disabled");
      console.log(attr("tests") - attr("failures") - skipped, attr("failures"), skipped);' "$out/native.xml" 2>/dev/null ;;
    *) [[ -s $out/$1.json ]] && node -e '
      const r = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
      console.log(r.numPassedTests, r.numFailedTests, r.numPendingTests + r.numTodoTests);' "$out/$1.json" 2>/dev/null ;;
  esac
}

for suite in "${suites[@]}"; do
  [[ -n ${title[$suite]:-} ]] || { echo "run-tests: unknown suite \"$suite\" (native, unit, e2e or types)" >&2; exit 2; }
  (
    start=$SECONDS
    "run_$suite" >"$out/$suite.log" 2>&1
    echo "$? $((SECONDS - start))" >"$out/$suite.status"
  ) &
done

passed=0 failed=0 skipped=0 failed_suites=()
for suite in "${suites[@]}"; do
  while [[ ! -s $out/$suite.status ]]; do wait -n 2>/dev/null || sleep 0.2; done
  read -r code seconds <"$out/$suite.status"
  read -r p f s < <(counts "$suite") || true
  p=${p:-0} f=${f:-0} s=${s:-0}
  # A suite that failed outside its tests (a crash, a load error) still counts as one failure.
  if ((code != 0 && f == 0)); then f=1; fi
  ((code == 0)) || failed_suites+=("$suite")
  blocking_output
  echo "== ${title[$suite]}"
  cat "$out/$suite.log"
  echo "== ${title[$suite]}: $p passed, $f failed, $s skipped in ${seconds} s"
  echo
  passed=$((passed + p)) failed=$((failed + f)) skipped=$((skipped + s))
done

blocking_output
if compgen -G "$out/*.retried" >/dev/null; then
  echo "Passed on a retry:"
  cat "$out"/*.retried
fi
if ((${#failed_suites[@]})); then
  echo "Failed suites: ${failed_suites[*]}"
  for suite in "${failed_suites[@]}"; do
    if [[ $suite == types ]]; then
      grep -E 'error TS[0-9]+|^web/.*:[0-9]+: "|^circle: |^  web/' "$out/types.log"
      continue
    fi
    report=$out/$suite.json
    [[ $suite == native ]] && report=$out/native.xml
    [[ -s $report ]] && node scripts/failedTests.mjs "$report" 2>/dev/null
  done
fi
summary="$passed passed, $failed failed"
((skipped)) && summary+=", $skipped skipped"
echo "$summary"
((${#failed_suites[@]} == 0))
