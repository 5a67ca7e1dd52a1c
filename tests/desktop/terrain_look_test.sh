#!/usr/bin/env bash
# The terrain material in the desktop web view (WebKitGTK on llvmpipe): its shaders compile, the
# edge fade and contours come out as in Chromium, and a screenshot of the lit tile is kept.
# Usage: terrain_look_test.sh <velmora3-test-host> <artifacts dir>
set -euo pipefail

readonly test_name='terrain look test'
# shellcheck source=desktop_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/desktop_lib.sh"
desktop_init "$@"
command -v node >/dev/null || fail "node is not installed"

start_display
make_home
app_data="$XDG_DATA_HOME/com.velmora3.app"
mkdir -p "$app_data"
node "$(dirname "${BASH_SOURCE[0]}")/terrain_look_bundle.mjs" "$app_data/terrain-look.js" || fail "building the tiles script failed"

# Read through the page's own file plug-in and run as a classic script.
read -r -d '' script <<SCRIPT || true
(async () => {
  const ipc = window.__VELMORA_IPC__;
  try {
    const text = await ipc.invoke("plugin:fs|read_text_file", { path: "$app_data/terrain-look.js" });
    const element = document.createElement("script");
    element.textContent = text;
    document.head.append(element);
  } catch (error) {
    await ipc.invoke("test_log", { text: "error=" + error });
    await ipc.invoke("test_log", { text: "ready" });
  }
})();
SCRIPT

log="$work/page.log"
step "the tiles in the desktop window"
start_host look VELMORA3_TEST_LOG="$log" VELMORA3_TEST_EVAL="$script"
find_window
wait_until 60 log_has "$log" "ready" || fail "the page never finished drawing: $(cat "$log" 2>/dev/null)"
cp "$log" "$artifacts/page.log"
log_has "$log" "errors=0" || fail "the terrain shaders failed: $(cat "$log")"
log_has "$log" "edge=ok" || fail "the edge fade is not #5a6b78: $(cat "$log")"
log_has "$log" "contours=25" || fail "expected 25 contour lines: $(cat "$log")"
read_geometry
import -window root -crop "512x512+$X+$Y" "$artifacts/terrain-look.png" || fail "taking the screenshot failed"
close_and_expect_exit look
echo "terrain look test passed"
