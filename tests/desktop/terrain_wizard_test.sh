#!/usr/bin/env bash
# The terrain import wizard in the desktop web view: an empty project's "Import a terrain…" opens it,
# a survey is picked in WebKit's own file chooser through the wizard's file input, described,
# imported to review and stored.
# Usage: terrain_wizard_test.sh <velmora3-test-host> <artifacts dir>
set -euo pipefail

readonly test_name='terrain wizard test'
# shellcheck source=desktop_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/desktop_lib.sh"
# shellcheck source=file_chooser_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/file_chooser_lib.sh"
desktop_init "$@"

# Opens the project, then the wizard; reports where its file button is, then each step.
read -r -d '' wizard_script <<'JS' || true
(async () => {
  const ipc = window.__VELMORA_IPC__;
  const log = (text) => ipc.invoke("test_log", { text });
  const until = async (find, ms, what) => {
    const end = Date.now() + ms;
    for (;;) {
      const found = find();
      if (found) return found;
      if (Date.now() > end) throw new Error("no " + what + " within " + ms / 1000 + " s");
      await new Promise((r) => setTimeout(r, 50));
    }
  };
  const button = (text) => [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === text);
  try {
    const card = await until(() => document.querySelector(".home-carte-corps"), 30000, "home card");
    card.focus();
    card.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true }));
    (await until(() => button("Import a terrain…"), 60000, "Import a terrain… button")).click();
    const choose = await until(() => button("Choose file…"), 10000, "file button");
    // Measured once the dialog has finished coming in, so the click lands where it rests.
    await Promise.all(document.getAnimations().map((a) => a.finished.catch(() => {})));
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    const box = choose.getBoundingClientRect();
    await log("choose=" + Math.round(box.left + box.width / 2) + "," + Math.round(box.top + box.height / 2));
    const meta = await until(() => [...document.querySelectorAll(".coq-fichier-meta")].find((m) => m.textContent.includes("columns")), 60000, "described file");
    await until(() => meta.textContent.includes("rows"), 30000, "row count");
    await log("describe=" + meta.textContent);
    (await until(() => button("Import") && !button("Import").disabled && button("Import"), 10000, "Import button")).click();
    await until(() => document.body.textContent.includes("is in the site."), 60000, "review");
    await log("review=" + document.querySelector(".coq-faits").textContent.includes("1,600"));
    const db = "sqlite:velmora3.db";
    const rows = await ipc.invoke("plugin:sql|select", { db, query: "SELECT name FROM datasets WHERE project_id = $1", values: ["p-wizard"] });
    await log("datasets=" + rows.map((r) => r.name).join(","));
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    await log("painted");
  } catch (error) {
    await log("error=" + error);
  }
})();
JS

start_display
make_home home
folder="$HOME/surveys"
mkdir -p "$folder"
survey="$folder/wizard_bay.xyz"
awk 'BEGIN { print "lon lat depth"; for (r = 0; r < 40; r++) for (c = 0; c < 40; c++) printf "%.5f %.5f %.2f\n", 5 + c * 0.0005, 43 + r * 0.0005, 20 + c * 0.01 + r * 0.02 }' >"$survey"
log="$work/wizard-page.log"

step "a project is seeded through the bridge"
seed_project p-wizard "Wizard bay"

step "the wizard takes a survey picked through its file input"
: >"$log"
start_host wizard VELMORA3_TEST_EVAL="$wizard_script" VELMORA3_TEST_LOG="$log"
find_window
wait_until 90 grep -q -e '^choose=' -e '^error=' "$log" || fail "the wizard did not open within 90 s: $(tr '\n' ' ' <"$log")"
if grep -q '^error=' "$log"; then fail "the page script failed: $(grep '^error=' "$log")"; fi
IFS=, read -r button_x button_y <<<"$(sed -n 's/^choose=//p' "$log")"
pick_in_chooser "$button_x" "$button_y" "$survey"
wait_until 60 grep -q -e '^describe=' -e '^error=' "$log" || fail "the wizard did not describe the picked file within 60 s: $(tr '\n' ' ' <"$log")"
if grep -q '^error=' "$log"; then fail "the page script failed: $(grep '^error=' "$log")"; fi
log_has "$log" "describe=1,600 rows · 3 columns" || fail "the wizard described $(grep '^describe=' "$log")"
wait_until 90 grep -q -e '^datasets=' -e '^error=' "$log" || fail "the import did not reach review within 90 s: $(tr '\n' ' ' <"$log")"
cp "$log" "$artifacts/page.log"
if grep -q '^error=' "$log"; then fail "the page script failed: $(grep '^error=' "$log")"; fi
log_has "$log" "review=true" || fail "the review does not show the survey's 1,600 points: $(cat "$log")"
log_has "$log" "datasets=wizard_bay.xyz" || fail "the stored datasets are $(grep '^datasets=' "$log")"
wait_until 30 log_has "$log" "painted" || fail "the review was never painted"
# The viewer behind the dialog paints about once a second on llvmpipe: the screenshot is kept
# once two in a row agree.
read_geometry
shot() { import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$1" 2>/dev/null; }
shot "$work/previous.png" || fail "taking the screenshot failed"
stable=false
for _ in $(seq 20); do
  shot "$artifacts/terrain-wizard-review.png" || fail "taking the screenshot failed"
  if [[ $(compare -metric AE "$work/previous.png" "$artifacts/terrain-wizard-review.png" null: 2>&1 || true) == 0 ]]; then stable=true; break; fi
  cp "$artifacts/terrain-wizard-review.png" "$work/previous.png"
  sleep 0.5
done
$stable || fail "the window never showed a settled frame"
close_and_expect_exit wizard
echo "terrain wizard test passed"
