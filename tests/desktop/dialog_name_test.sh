#!/usr/bin/env bash
# A file picked in the real open dialog whose name is not UTF-8 (made on the disk here: the test
# control queue speaks JSON and cannot carry it): the page gets the name with U+FFFD in place of
# the stray byte, the program goes on, and the calls after it are answered.
# Usage: dialog_name_test.sh <velmora3-test-host> <artifacts dir>
set -euo pipefail

readonly test_name='dialog name test'
# shellcheck source=desktop_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/desktop_lib.sh"
desktop_init "$@"

start_display
make_home
folder="$HOME/picked"
mkdir -p "$folder"
: >"$folder/$(printf 'survey-\xff.db')"

read -r -d '' script <<SCRIPT || true
(async () => {
  const ipc = window.__VELMORA_IPC__;
  const log = (text) => ipc.invoke("test_log", { text });
  try {
    const picked = await ipc.invoke("plugin:dialog|open", { title: "Pick the survey", defaultPath: "$folder" });
    await log("picked=" + JSON.stringify(picked));
    await log("after=" + (await ipc.invoke("plugin:app|version")));
  } catch (error) {
    await log("error=" + error);
  }
  await ipc.invoke("test_exit");
})();
SCRIPT

step "a picked file whose name is not UTF-8"
start_host dialog VELMORA3_TEST_LOG="$work/page.log" VELMORA3_TEST_EVAL="$script"
dialog=''
for _ in $(seq 100); do
  dialog=$(xdotool search --onlyvisible --name '^Pick the survey$' 2>/dev/null | head -n1) || true
  [[ -n $dialog ]] && break
  sleep 0.2
done
[[ -n $dialog ]] || fail "no open dialog appeared"
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
wait_until 15 bash -c "[[ \$(xdotool getactivewindow 2>/dev/null) == $dialog ]]" || fail "the dialog did not become active"
import -window root "$artifacts/dialog.png" 2>/dev/null || true
# The folder holds the one file: once the list has read the folder, its first row is it. Until
# the page reports the pick, the keys are pressed again (before that they pick nothing).
picked=false
for _ in $(seq 20); do
  xdotool key Down Return
  if wait_until 1 grep -q '^picked=' "$work/page.log"; then picked=true; break; fi
done
$picked || fail "the dialog never answered the pick"
wait_until 30 bash -c "! kill -0 $host_pid 2>/dev/null" || fail "the host did not exit (see dialog.log)"
cp "$work/page.log" "$artifacts/page.log" 2>/dev/null || fail "the page logged nothing (see dialog.log)"
log_has "$work/page.log" "picked=\"$folder/survey-�.db\"" || fail "the picked name came back wrong: $(cat "$work/page.log")"
log_has "$work/page.log" "after=3.20.0" || fail "the call after the pick got no answer: $(cat "$work/page.log")"
local_code=0
wait "$host_pid" || local_code=$?
host_pid=''
[[ $local_code -eq 0 ]] || fail "the host exited with code $local_code (see dialog.log)"
echo "dialog name test passed"
