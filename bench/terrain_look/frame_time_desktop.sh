#!/usr/bin/env bash
# Frame time of the terrain material against MeshStandardMaterial in the desktop web view
# (WebKitGTK on llvmpipe under Xvfb). Usage: frame_time_desktop.sh [build dir] [runs] [frames]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build_dir=$(cd "${1:-build}" && pwd)
runs=${BENCH_RUNS:-${2:-3}}
frames=${3:-200}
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
bundle="$XDG_DATA_HOME/com.velmora3.app/frame.js"
mkdir -p "$(dirname "$bundle")"
node "$here/frame_bundle.mjs" "$bundle"
for run in $(seq "$runs"); do
  script="(async () => { const ipc = window.__VELMORA_IPC__;
    try {
      const s = document.createElement('script');
      s.textContent = await ipc.invoke('plugin:fs|read_text_file', { path: '$bundle' });
      document.head.append(s);
      const r = await window.runFrameBench($frames);
      await ipc.invoke('test_log', { text: JSON.stringify(r) });
    } catch (e) { await ipc.invoke('test_log', { text: JSON.stringify({ error: String(e) }) }); }
    await ipc.invoke('test_exit'); })();"
  # A software frame of every tile takes seconds; a fixed quarter hour cut 200-frame runs short.
  VELMORA3_TEST_LOG="$work/run$run.json" VELMORA3_TEST_EVAL="$script" timeout $((frames * 40 + 300)) "$build_dir/velmora3-test-host" >/dev/null 2>&1 ||
    { echo "frame bench run $run stopped before it finished (exit $?)"; exit 1; }
done
node --input-type=module -e "
import { readFileSync } from 'node:fs';
import { printFrameFigures } from '$here/frame_figures.mjs';
const runs = [];
for (let k = 1; k <= $runs; k++) runs.push(JSON.parse(readFileSync('$work/run' + k + '.json', 'utf8')));
if (runs.some((r) => r.error)) { console.log('frame bench failed: ' + runs.find((r) => r.error).error); process.exit(1); }
printFrameFigures('WebKitGTK, llvmpipe under Xvfb, 1280x720', runs);
"
