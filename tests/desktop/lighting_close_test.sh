#!/usr/bin/env bash
# A lighting change in the dock's popover survives the window manager's close made right after it:
# the project goes in through the bridge, the next start opens it and moves the Ambient slider, the
# window is closed within 300 ms of the change, and the project's row holds the new lighting.
# Usage: lighting_close_test.sh <velmora3-test-host> <artifacts dir>
set -euo pipefail

readonly test_name='lighting close test'
# shellcheck source=desktop_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/desktop_lib.sh"
desktop_init "$@"
command -v sqlite3 >/dev/null || fail "sqlite3 is not installed"

# Opens the card, opens the lighting popover and turns the ambient light down to AMBIENT.
read -r -d '' change_script <<'JS' || true
(async () => {
  const ipc = window.__VELMORA_IPC__;
  const log = (text) => ipc.invoke("test_log", { text });
  const find = async (selector) => {
    const until = Date.now() + 30000;
    while (Date.now() < until && !document.querySelector(selector)) await new Promise((r) => setTimeout(r, 50));
    const element = document.querySelector(selector);
    if (!element) throw new Error("nothing matches " + selector);
    return element;
  };
  try {
    (await find(".home-carte-corps")).dispatchEvent(new MouseEvent("dblclick", { bubbles: true }));
    (await find('.dock button[aria-label="Lighting"]')).click();
    const slider = await find('.surgissant input[aria-label="Ambient"]');
    await log("popover=" + document.querySelector(".surgissant-entete").textContent);
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(slider, "AMBIENT");
    slider.dispatchEvent(new Event("input", { bubbles: true }));
    await log("changed=" + Date.now());
  } catch (error) {
    await log("error=" + error);
  }
})();
JS

log="$work/lighting-page.log"

start_display
make_home home
echo "display $DISPLAY, home $HOME, artifacts $artifacts"

step "a project is seeded through the bridge"
seed_project p-light "Night dive"

step "the lighting popover changes the ambient light"
# A close that comes later than 300 ms proves nothing (the delayed save has run by then): such an
# attempt is let go and the next one moves the slider to another value, which the row must hold.
ambient=''
# Values on the slider's 0.1 steps: the slider snaps any other, 1.25 to 1.3.
for value in 1.5 1.2 1.7; do
  : >"$log"
  start_host "change-$value" VELMORA3_TEST_EVAL="${change_script//AMBIENT/$value}" VELMORA3_TEST_LOG="$log"
  find_window
  xdotool windowactivate --sync "$window_id" >/dev/null 2>&1 || true
  # Watched closely: the close must come before the 300 ms save delay has run out.
  for _ in $(seq 2000); do
    grep -q -e '^changed=' -e '^error=' "$log" && break
    sleep 0.02
  done
  xdotool key alt+F4
  closed_at=$(date +%s%3N)
  if grep -q '^error=' "$log"; then fail "the page script failed: $(grep '^error=' "$log")"; fi
  changed_at=$(sed -n 's/^changed=//p' "$log")
  [[ -n $changed_at ]] || fail "the page never changed the lighting: $(tr '\n' ' ' <"$log")"
  log_has "$log" "popover=Lighting" || fail "the popover is titled $(grep '^popover=' "$log")"
  echo "closed $((closed_at - changed_at)) ms after the change to $value"
  if ((closed_at - changed_at < 300)); then
    ambient=$value
    break
  fi
  wait_until 15 bash -c "! kill -0 $host_pid 2>/dev/null" || fail "the host did not exit after its window was closed"
  wait "$host_pid" || true
  host_pid=''
done
[[ -n $ambient ]] || fail "no close came within 300 ms of the change in three attempts"

step "the window closes and the row holds the change"
wait_until 15 bash -c "! kill -0 $host_pid 2>/dev/null" || fail "the host did not exit after its window was closed"
code=0
wait "$host_pid" || code=$?
host_pid=''
[[ $code -eq 0 ]] || fail "the host exited with code $code (see change-$ambient.log)"
database=$(find "$HOME" -name velmora3.db -print -quit)
[[ -n $database ]] || fail "no velmora3.db under $HOME"
lighting=$(sqlite3 "$database" "SELECT lighting FROM projects WHERE id = 'p-light'")
echo "stored lighting: $lighting"
[[ $lighting == *"\"ambientIntensity\":$ambient"* ]] || fail "the project's row holds \"$lighting\", without the ambient change to $ambient"
echo "$test_name passed"
