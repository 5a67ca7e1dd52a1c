#!/usr/bin/env bash
# The Software update dialog in the real desktop window, against the update stand-in: opened from
# the home header, a signed package downloaded to "Downloaded. …", its progress delivered through
# the web view's channel messages.
# Usage: updates_test.sh <velmora3-test-host> <artifacts dir>
set -euo pipefail

readonly test_name='updates test'
# shellcheck source=desktop_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/desktop_lib.sh"
desktop_init "$@"
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
command -v node >/dev/null || fail "node is not installed"

standin_pid=''
stop_standin() {
  stop_pid "$standin_pid"
  cleanup
}
trap stop_standin EXIT

read -r -d '' page_script <<'EOF' || true
(async () => {
  const ipc = window.__VELMORA_IPC__;
  const log = (text) => ipc.invoke("test_log", { text });
  const end = Date.now() + 60000;
  const until = async (test) => {
    for (;;) {
      const found = test();
      if (found) return found;
      if (Date.now() > end) throw new Error("timed out");
      await new Promise((r) => setTimeout(r, 50));
    }
  };
  const button = (text) => [...document.querySelectorAll("button")].find((b) => b.textContent === text && !b.disabled);
  try {
    (await until(() => button("Check for updates"))).click();
    const sizes = new Set();
    new MutationObserver(() => {
      const text = document.querySelector(".maj-progres-texte")?.textContent;
      if (text) sizes.add(text);
    }).observe(document.body, { subtree: true, childList: true, characterData: true });
    (await until(() => button("Download update"))).click();
    const hint = await until(() => document.querySelector(".maj .wizard-hint"));
    await log("sizes=" + (sizes.size > 2 ? "several" : sizes.size) + " last=" + [...sizes].pop());
    await log("hint=" + hint.textContent);
    await log("restart=" + (button("Restart to update") ? "offered" : "missing"));
  } catch (error) {
    await log("error=" + error);
  }
})();
EOF

start_display
make_home home
mkdir -p "$work/served"
python3 "$repo/tests/peers/updates/update_standin.py" --cert-dir "$work/certs" --root "$work/served" \
  >"$work/standin.json" 2>"$artifacts/standin.log" &
standin_pid=$!
wait_until 30 test -s "$work/standin.json" || fail "the update stand-in did not start (see standin.log)"
read -r port ca < <(python3 -c 'import json,sys; r=json.load(open(sys.argv[1])); print(r["port"], r["caBundle"])' "$work/standin.json")
public_key=$(node "$repo/tests/peers/updates/update_packages.mjs" "$work/served" \
  "https://127.0.0.1:$port/slow/files/package.tar.gz" 3.21.0)

log="$work/page.log"
: >"$log"
step "the dialog opened from the home header downloads the package"
start_host updates VELMORA3_TEST_EVAL="$page_script" VELMORA3_TEST_LOG="$log" \
  VELMORA3_UPDATE_BASE_URL="https://127.0.0.1:$port/files" VELMORA3_EXTRA_CA_BUNDLE="$ca" \
  VELMORA3_TEST_UPDATER_PUBKEY="$public_key"
find_window
wait_until 60 grep -q -e '^restart=' -e '^error=' "$log" || fail "the page did not report the download within 60 s: $(tr '\n' ' ' <"$log")"
if grep -q '^error=' "$log"; then fail "the page script failed: $(grep '^error=' "$log")"; fi
# The last progress text may be replaced by the hint in the same render, so only the total is fixed.
grep -qx -e 'sizes=several last=[0-9]*\.[0-9] MB of 3\.0 MB' "$log" || fail "the progress read $(grep '^sizes=' "$log")"
log_has "$log" "hint=Downloaded. Velmora 3 restarts to finish installing — a dive in progress is saved first." ||
  fail "the dialog reads $(grep '^hint=' "$log")"
log_has "$log" "restart=offered" || fail "Restart to update is not offered"
# The window can still show an empty frame just after the texts; wait for one with something drawn.
window_drawn() {
  import -window "$window_id" "$artifacts/updates-downloaded.png" 2>/dev/null || return 1
  [[ $(convert "$artifacts/updates-downloaded.png" -format '%[fx:standard_deviation>0.01]' info: 2>/dev/null) == 1 ]]
}
wait_until 10 window_drawn || fail "the window showed nothing drawn within 10 s of the download"

close_and_expect_exit updates
echo "$test_name passed"
