#!/usr/bin/env bash
# The home screen in the real desktop window: the list of a seeded database with its thumbnails,
# the card menu opened and walked with the keyboard, and a rename typed into its dialog and stored.
# Usage: home_test.sh <velmora3-test-host> <artifacts dir>
set -euo pipefail

readonly test_name='home test'
# shellcheck source=desktop_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/desktop_lib.sh"
desktop_init "$@"
command -v sqlite3 >/dev/null || fail "sqlite3 is not installed"

readonly projects=40 thumbnails=12

# The page reports the list once its thumbnails are read, then every focus move and card name.
# Each report also paints the window's corner pixel rgb(n, 7, 7), n being the count of reports so
# far (mod 256), so a screenshot can wait for the frame that shows the page as it was reported.
read -r -d '' home_script <<'EOF' || true
(async () => {
  const ipc = window.__VELMORA_IPC__;
  const corner = document.createElement("div");
  corner.style.cssText = "position:fixed;right:0;bottom:0;width:1px;height:1px;z-index:2147483647;pointer-events:none";
  document.documentElement.append(corner);
  let reports = 0;
  const log = (text) => {
    reports += 1;
    corner.style.background = "rgb(" + (reports % 256) + ", 7, 7)";
    return ipc.invoke("test_log", { text });
  };
  try {
    const until = Date.now() + 90000;
    const count = (selector) => document.querySelectorAll(selector).length;
    while (Date.now() < until && (count(".home-carte") < 40 || count('img.home-carte-vignette[src^="blob:"]') < 8))
      await new Promise((r) => setTimeout(r, 50));
    await log("cards=" + count(".home-carte") + " thumbnails=" + (count('img.home-carte-vignette[src^="blob:"]') >= 8 ? "shown" : "missing"));
    document.addEventListener("focusin", (event) => {
      const t = event.target;
      log("focus=" + (t instanceof HTMLInputElement ? "input:" + t.value : t.getAttribute("aria-label") || t.textContent.trim()));
    });
    document.addEventListener("input", (event) => log("typed=" + event.target.value));
    let first = "";
    new MutationObserver(() => {
      const name = document.querySelector(".home-carte-nom")?.textContent ?? "";
      if (name !== first) log("first=" + (first = name));
    }).observe(document.body, { subtree: true, childList: true, characterData: true });
    document.querySelector(".home-carte-actions").focus();
  } catch (error) {
    await log("error=" + error);
  }
})();
EOF

log="$work/home-page.log"

# A screenshot of the frame that shows the page as of its latest report (the corner's count).
corner_shows_last_report() {
  import -window "$window_id" "$artifacts/$1.png" 2>/dev/null || return 1
  local corner
  corner=$(convert "$artifacts/$1.png" -format "%[pixel:p{$((WIDTH - 1)),$((HEIGHT - 1))}]" info: 2>/dev/null) || return 1
  [[ $corner == "srgb($(($(wc -l <"$log") % 256)),7,7)" ]]
}
shot_settled() {
  read_geometry
  wait_until 10 corner_shows_last_report "$1" || fail "$1: the window did not show the page's last report within 10 s"
}

db() { sqlite3 "$XDG_CONFIG_HOME/com.velmora3.app/velmora3.db" "$@"; }

start_display
make_home home
echo "display $DISPLAY, home $HOME, artifacts $artifacts"

step "a first start makes the database; it is then seeded with $projects projects"
start_host home-first
find_window
wait_until 20 bash -c "sqlite3 '$XDG_CONFIG_HOME/com.velmora3.app/velmora3.db' 'SELECT count(*) FROM datasets' >/dev/null 2>&1" ||
  fail "the page made no project database within 20 s"
close_and_expect_exit home-first
convert -size 88x88 gradient:'#d2be8c-#12345e' "$work/thumbnail.png"
{
  echo 'BEGIN;'
  for i in $(seq 0 $((projects - 1))); do
    id=$(printf 'p%04d' "$i")
    at=$(date -u -d "-$((i * 19)) hours" +%Y-%m-%dT%H:%M:%S.000Z)
    thumbnail=NULL
    if ((i < thumbnails)); then
      mkdir -p "$XDG_DATA_HOME/com.velmora3.app/projects/$id"
      cp "$work/thumbnail.png" "$XDG_DATA_HOME/com.velmora3.app/projects/$id/thumbnail.png"
      thumbnail="'projects/$id/thumbnail.png'"
    fi
    lat=$((40 + i % 20)).25 lon=$((i % 30 - 10)).5
    echo "INSERT INTO projects (id, name, description, created_at, updated_at, center_lat, center_lon, bbox_min_lat," \
      "bbox_max_lat, bbox_min_lon, bbox_max_lon, thumbnail_path) VALUES ('$id', 'Survey $i', '', '$at', '$at', $lat, $lon," \
      "$lat - 0.05, $lat + 0.05, $lon - 0.05, $lon + 0.05, $thumbnail);"
  done
  echo 'COMMIT;'
} | db

step "the list shows every project with the thumbnails"
: >"$log"
start_host home VELMORA3_TEST_EVAL="$home_script" VELMORA3_TEST_LOG="$log"
find_window
wait_until 95 grep -q -e '^cards=' -e '^error=' "$log" || fail "the page did not report its list within 95 s: $(tr '\n' ' ' <"$log")"
if grep -q '^error=' "$log"; then fail "the page script failed: $(grep '^error=' "$log")"; fi
log_has "$log" "cards=$projects thumbnails=shown" || fail "the list reads $(grep '^cards=' "$log"), expected $projects cards with thumbnails"
wait_until 15 log_has "$log" "focus=Actions for Survey 0" || fail "the first card's menu button did not take the focus"
shot_settled home-list

step "the card menu opens on Enter and its items follow the arrow keys"
xdotool windowactivate --sync "$window_id" >/dev/null 2>&1 || true
xdotool key Return
wait_until 15 log_has "$log" "focus=Open" || fail "Enter on the menu button did not focus Open: $(grep '^focus=' "$log" | tail -n1)"
xdotool key Down
wait_until 15 log_has "$log" "focus=Rename…" || fail "Down did not move to Rename…: $(grep '^focus=' "$log" | tail -n1)"
xdotool key Up Up
wait_until 15 bash -c "[[ \$(grep '^focus=' '$log' | tail -n1) == 'focus=Delete…' ]]" ||
  fail "Up from Open did not wrap to Delete…: $(grep '^focus=' "$log" | tail -n1)"
xdotool key Home Down
wait_until 15 bash -c "[[ \$(grep '^focus=' '$log' | tail -n1) == 'focus=Rename…' ]]" || fail "Home, Down did not reach Rename…"
shot_settled home-menu

step "a rename typed into the dialog is stored"
xdotool key Return
wait_until 15 log_has "$log" "focus=input:Survey 0" || fail "Rename… did not open the dialog with the name: $(grep '^focus=' "$log" | tail -n1)"
xdotool key ctrl+a
xdotool type --delay 20 'North reef'
wait_until 15 log_has "$log" "typed=North reef" || fail "the name field did not take the typed name: $(grep '^typed=' "$log" | tail -n1)"
shot_settled home-rename
xdotool key Return
wait_until 10 log_has "$log" "first=North reef" || fail "the list did not show the new name first: $(grep '^first=' "$log" | tail -n1)"
[[ $(db "SELECT name FROM projects WHERE id = 'p0000'") == 'North reef' ]] || fail "the database holds $(db "SELECT name FROM projects WHERE id = 'p0000'")"
shot_settled home-renamed

close_and_expect_exit home
echo "$test_name passed"
