#!/usr/bin/env bash
# An open project names the desktop window: a project seeded through the bridge, opened with Enter
# on its home card, gives the window "<name> - Velmora 3"; the window manager's close then ends the
# program, the page letting it go at once with nothing at stake.
# Usage: project_title_test.sh <velmora3-test-host> <artifacts dir>
set -euo pipefail

readonly test_name='project title test'
# shellcheck source=desktop_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/desktop_lib.sh"
desktop_init "$@"

# The next start lists it, and its card takes the focus.
read -r -d '' card_script <<'JS' || true
(async () => {
  const ipc = window.__VELMORA_IPC__;
  const log = (text) => ipc.invoke("test_log", { text });
  try {
    const until = Date.now() + 30000;
    while (Date.now() < until && !document.querySelector(".home-carte-corps")) await new Promise((r) => setTimeout(r, 50));
    document.querySelector(".home-carte-corps").focus();
    await log("card=" + document.activeElement.querySelector(".home-carte-nom").textContent);
  } catch (error) {
    await log("error=" + error);
  }
})();
JS

log="$work/title-page.log"

start_display
make_home home
echo "display $DISPLAY, home $HOME, artifacts $artifacts"

step "a project is seeded through the bridge"
seed_project p-title "Harbour wall"

step "its home card takes the focus"
: >"$log"
start_host title VELMORA3_TEST_EVAL="$card_script" VELMORA3_TEST_LOG="$log"
find_window
wait_until 40 grep -q -e '^card=' -e '^error=' "$log" || fail "the page did not report its card within 40 s: $(tr '\n' ' ' <"$log")"
if grep -q '^error=' "$log"; then fail "the page script failed: $(grep '^error=' "$log")"; fi
log_has "$log" "card=Harbour wall" || fail "the focused card reads $(grep '^card=' "$log")"

step "Enter opens the project and the window takes its name"
xdotool windowactivate --sync "$window_id" >/dev/null 2>&1 || true
xdotool key Return
wait_until 15 bash -c "[[ \$(xdotool getwindowname $window_id) == 'Harbour wall - Velmora 3' ]]" ||
  fail "the window is named \"$(xdotool getwindowname "$window_id")\""
import -window "$window_id" "$artifacts/project-open.png" 2>/dev/null || true

step "the window manager's close ends the program"
close_and_expect_exit title
echo "$test_name passed"
