#!/usr/bin/env bash
# Frame time of the terrain material against MeshStandardMaterial in the desktop web view
# (WebKitGTK on llvmpipe under Xvfb). Usage: frame_time_desktop.sh [build dir] [runs] [frames]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build_dir=$(cd "${1:-build}" && pwd)
runs=${2:-3}
frames=${3:-200}
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
DISPLAY=:$(cat "$work/display")
export DISPLAY
export HOME=$work XDG_DATA_HOME=$work/d XDG_CONFIG_HOME=$work/c XDG_CACHE_HOME=$work/k XDG_STATE_HOME=$work/s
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
