#!/usr/bin/env bash
# The page's own title bar in the real undecorated window: dragging it moves the window, a double
# click maximises and restores, the maximise button does the same, and the bar follows the state.
# Usage: title_bar_test.sh <velmora3-test-host> <artifacts dir>
set -euo pipefail

readonly test_name='title bar test'
# shellcheck source=desktop_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/desktop_lib.sh"
desktop_init "$@"

# The page reports its bar once it shows, then every change of the maximise button's name.
read -r -d '' bar_script <<'EOF' || true
(async () => {
  const ipc = window.__VELMORA_IPC__;
  const log = (text) => ipc.invoke("test_log", { text });
  try {
    let bar = null;
    for (const until = Date.now() + 10000; !bar && Date.now() < until; await new Promise((r) => setTimeout(r, 20)))
      bar = document.querySelector(".titlebar");
    if (!bar) throw new Error("no title bar after 10 s");
    const box = bar.getBoundingClientRect();
    await log("bar=" + box.width + "x" + box.height);
    const maximise = () => bar.querySelector('[aria-label="Maximize"], [aria-label="Restore"]');
    let shown = maximise().getAttribute("aria-label");
    await log("button=" + shown);
    new MutationObserver(() => {
      const now = maximise()?.getAttribute("aria-label");
      if (now && now !== shown) log("button=" + (shown = now));
    }).observe(bar, { subtree: true, attributes: true, attributeFilter: ["aria-label"] });
  } catch (error) {
    await log("error=" + error);
  }
})();
EOF

log="$work/title-bar-page.log"

last_button_is() { [[ $(grep '^button=' "$log" | tail -n1) == "button=$1" ]]; }

expect_button() {
  wait_until 15 last_button_is "$1" ||
    fail "$2: the maximise button reads $(grep '^button=' "$log" | tail -n1), expected $1"
}

expect_maximised() {
  wait_until 15 is_maximised || fail "$1: the window manager sees no maximised window: $(xprop -id "$window_id" _NET_WM_STATE)"
  expect_size "$1" 1920 1080
  expect_button Restore "$1"
}

expect_restored() {
  wait_until 15 bash -c "! xprop -id $window_id _NET_WM_STATE | grep -q MAXIMIZED" || fail "$1: the window stayed maximised"
  expect_size "$1" 1440 900
  expect_button Maximize "$1"
}

# The window shows its configured background, #010007, wherever the page has not painted yet.
corner_painted() {
  import -window root "$1" 2>/dev/null || return 1
  read_geometry
  [[ $(convert "$1" -format "%[hex:p{$((X + WIDTH - 4)),$((Y + HEIGHT - 4))}]" info:) != 010007* ]]
}

# A screenshot once the page has painted the window to its far corner.
shot_when_painted() {
  wait_until 20 corner_painted "$artifacts/$1.png" || fail "$1: the page did not paint the whole window within 20 s"
}

moved_to() {
  read_geometry
  [[ $X -eq $1 && $Y -eq $2 ]]
}

# Presses in the bar's empty middle, moves the pointer by dx, dy in steps, releases.
drag_bar() {
  local dx=$1 dy=$2 from_x from_y
  read_geometry
  from_x=$((X + WIDTH / 2)) from_y=$((Y + 20))
  xdotool mousemove "$from_x" "$from_y"
  xdotool mousedown 1
  local i
  for i in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((from_x + dx * i / 10)) $((from_y + dy * i / 10))
    sleep 0.05
  done
  sleep 0.3
  xdotool mouseup 1
}

double_click_bar() {
  read_geometry
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 20))
  xdotool click --repeat 2 --delay 80 1
}

is_restored() { ! is_maximised; }

# Under load the two clicks can reach the page too far apart to make a double click; what is
# checked is that a double click on the bar toggles the window, so a missed pair is clicked again.
double_click_bar_until() {
  for _ in 1 2 3; do
    double_click_bar
    wait_until 5 "$1" && return 0
  done
  return 1
}

# The maximise button sits second from the right; window buttons are 46 px wide.
click_maximise_button() {
  read_geometry
  xdotool mousemove $((X + WIDTH - 46 - 23)) $((Y + 20))
  xdotool click 1
}

start_display
make_home home
echo "display $DISPLAY, home $HOME, artifacts $artifacts"
: >"$log"
start_host title-bar VELMORA3_TEST_EVAL="$bar_script" VELMORA3_TEST_LOG="$log"
find_window
expect_size "opening" 1440 900
wait_until 15 grep -qx -e 'button=.*' -e 'error=.*' "$log" ||
  fail "the page did not report its title bar within 15 s; it logged: $(tr '\n' ' ' <"$log")"
if grep -q '^error=' "$log"; then fail "the page script failed: $(grep '^error=' "$log")"; fi
log_has "$log" "bar=1440x40" || fail "the title bar is $(grep '^bar=' "$log"), expected 1440x40"
expect_button Maximize "opening"
shot_when_painted title-bar-start

step "dragging the bar moves the window"
read_geometry
start_x=$X start_y=$Y
# On a loaded machine the first press can come before the page takes it: up to three drags while it stays put.
for _ in 1 2 3; do
  drag_bar 120 80
  wait_until 5 moved_to $((start_x + 120)) $((start_y + 80)) && break
  read_geometry
  [[ $X -eq $start_x && $Y -eq $start_y ]] || break
done
moved_to $((start_x + 120)) $((start_y + 80)) ||
  fail "dragging the bar by 120,80 moved the window from $start_x,$start_y to $X,$Y"
is_maximised && fail "dragging the bar maximised the window"
shot_when_painted title-bar-moved

step "a double click on the bar maximises, another restores"
double_click_bar_until is_maximised || true
expect_maximised "double click"
shot_when_painted title-bar-maximised
double_click_bar_until is_restored || true
expect_restored "second double click"

step "the maximise button maximises, the restore button restores"
click_maximise_button
expect_maximised "maximise button"
click_maximise_button
expect_restored "restore button"
shot_when_painted title-bar-restored

cp "$log" "$artifacts/title-bar-page.log"
close_and_expect_exit title-bar
echo "title bar test passed"
