#!/usr/bin/env bash
# Desktop smoke test: the real GTK window and web view on a virtual 1920x1080 screen with a small
# window manager, in independent steps that each start their own screen.
# Usage: smoke_test.sh <velmora3-test-host> <artifacts dir> <window|bridge|titlebar|theme>
set -euo pipefail

readonly test_name='smoke test'
# shellcheck source=desktop_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/desktop_lib.sh"
readonly smoke_step=${3:-}
desktop_init "${@:1:2}"
readonly background='#010007'

# Colours inside the window's area of a screenshot, most frequent first ("count: ... #RRGGBB ...").
window_colours() {
  read_geometry
  convert "$1" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -format %c histogram:info:- | sort -rn
}

only_background_shows() {
  import -window root "$1" 2>/dev/null || return 1
  local colours
  colours=$(window_colours "$1")
  [[ $(wc -l <<<"$colours") -eq 1 && $colours == *"$background"* ]]
}

# The page half of the bridge checks: the version through a plug-in command, the page's own
# address, the stored value of the previous run, the Content-Type its module script came with,
# WebGL 2, then a store and two escapes that must be refused (a new window, another site).
read -r -d '' bridge_script <<'EOF' || true
(async () => {
  const ipc = window.__VELMORA_IPC__;
  const log = (text) => ipc.invoke("test_log", { text });
  try {
    await log("version=" + (await ipc.invoke("plugin:app|version")));
    await log("href=" + location.href);
    await log("smoke=" + localStorage.getItem("smoke"));
    const module = document.querySelector('script[type="module"]');
    const type = module ? (await fetch(module.src)).headers.get("content-type") : "(no module script)";
    await log("script-type=" + type);
    await log("webgl2=" + !!document.createElement("canvas").getContext("webgl2"));
    localStorage.setItem("smoke", "kept");
    // The script resizes the window once the host has refused the navigation.
    const refused = new Promise((resolve) => ipc.listen("resized", (e) => e.payload.width === 1400 && resolve()));
    window.open("https://example.com/");
    location.assign("https://example.com/");
    await refused;
    await log("after=" + location.href);
    await log("done");
  } catch (error) {
    await log("error=" + error);
  }
})();
EOF

check_bridge_run() {
  local name=$1 expected_smoke=$2
  local log="$work/$name-test.log"
  : >"$log"
  start_host "$name" VELMORA3_TEST_EVAL="$bridge_script" VELMORA3_TEST_LOG="$log"
  find_window
  wait_until 30 grep -q "^Navigating the window failed: https://example.com/ " "$artifacts/$name.log" ||
    fail "$name: the host did not refuse the page's navigation to another site; it logged: $(tr '\n' ' ' <"$log")"
  xdotool windowsize "$window_id" 1400 880
  wait_until 30 bash -c "grep -qx -e done -e 'error=.*' '$log'" ||
    fail "$name: the page script did not finish within 30 s; it logged: $(tr '\n' ' ' <"$log")"
  cp "$log" "$artifacts/$name-test.log"
  if grep -q '^error=' "$log"; then fail "$name: the page script failed: $(grep '^error=' "$log")"; fi
  log_has "$log" "version=3.20.0" ||
    fail "$name: plugin:app|version did not answer 3.20.0: $(tr '\n' ' ' <"$log")"
  grep -q '^href=velmora://localhost/' "$log" ||
    fail "$name: the page is not on velmora://localhost/: $(grep '^href=' "$log")"
  log_has "$log" "smoke=$expected_smoke" ||
    fail "$name: local storage read $(grep '^smoke=' "$log"), expected smoke=$expected_smoke"
  grep -q '^script-type=text/javascript' "$log" ||
    fail "$name: the page's module script was served as $(grep '^script-type=' "$log")"
  log_has "$log" "webgl2=true" || fail "$name: the page has no WebGL 2 context"
  grep -q '^after=velmora://localhost/' "$log" || fail "$name: the page navigated away: $(grep '^after=' "$log")"
  local visible
  visible=$(xdotool search --onlyvisible --pid "$host_pid" 2>/dev/null | wc -l)
  [[ $visible -eq 1 ]] || fail "$name: the host shows $visible windows; window.open must be refused"
  import -window root "$artifacts/$name.png"
  close_and_expect_exit "$name"
}

# The title bar's calls through the bridge, the native dialogs, and the close guard of a page
# with unsaved work. The page and this script take turns through the log: each waits for what
# the other did (a window manager action shows up as "resized"; a dialog as a window to answer).
read -r -d '' titlebar_script <<'EOF' || true
(async () => {
  const ipc = window.__VELMORA_IPC__;
  const log = (text) => ipc.invoke("test_log", { text });
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  let lastSize = null;
  let closeRequests = 0;
  // The title bar re-reads the state after every resize; this polls until it sees `wanted`.
  const maximizedBecomes = async (wanted) => {
    for (const until = Date.now() + 15000; Date.now() < until; await sleep(50)) {
      if ((await ipc.invoke("plugin:window|is_maximized")) === wanted) return true;
    }
    return false;
  };
  try {
    await ipc.listen("resized", (event) => { lastSize = event.payload; });
    await log("maximized-at-start=" + (await ipc.invoke("plugin:window|is_maximized")));
    await ipc.invoke("plugin:window|toggle_maximize");
    await log("maximized=" + (await maximizedBecomes(true)));
    while (lastSize === null || lastSize.width !== 1920) await sleep(50);
    await log("resized=" + JSON.stringify(lastSize));
    await ipc.invoke("plugin:window|set_theme", { theme: "dark" });
    await log("theme=" + (await ipc.invoke("plugin:window|theme")));
    await log("restored-by-window-manager=" + (await maximizedBecomes(false)));

    const message = ipc.invoke("plugin:dialog|message", {
      title: "Velmora smoke", message: "Keep going?", okLabel: "Proceed", cancelLabel: "Stay" });
    await log("loop-free-while-dialog=" + (await ipc.invoke("plugin:app|version")));
    await log("message=" + JSON.stringify(await message));
    const folder = await ipc.invoke("plugin:dialog|open", { directory: true, title: "Smoke folder" });
    await log("folder=" + JSON.stringify(folder));
    const saved = await ipc.invoke("plugin:dialog|save", {
      title: "Smoke save", defaultPath: window.__SMOKE_HOME__ + "/smoke-report.txt" });
    await log("saved=" + JSON.stringify(saved));

    const link = document.createElement("a");
    link.href = "https://example.com/smoke?from=desktop";
    link.target = "_blank";
    link.textContent = "external";
    document.body.append(link);
    link.click();
    await log("link-clicked");

    const unlistenPage = await ipc.listen("close-requested", () => {
      closeRequests += 1;
      log("close-requested=" + closeRequests);
    });
    await ipc.invoke("plugin:event|listen", { event: "close-requested", handler: 1 });
    await log("close-guard=on");
    while (closeRequests < 1) await sleep(50);
    // The title bar's own close button is intercepted the same way.
    await ipc.invoke("plugin:window|close");
    while (closeRequests < 2) await sleep(50);
    // The script resizes the window once it has seen that the window stayed open.
    while (lastSize.width !== 1400) await sleep(50);
    await log("leaving");
    unlistenPage();
    await ipc.invoke("plugin:event|unlisten", { event: "close-requested", eventId: 1 });
    await ipc.invoke("plugin:window|close");
  } catch (error) {
    await log("error=" + error);
  }
})();
EOF

titlebar_log_wait() {
  local log=$1 pattern=$2 what=$3
  wait_until 20 bash -c "grep -qx -e '$pattern' -e 'error=.*' '$log'" ||
    fail "titlebar: $what did not happen within 20 s; the page logged: $(tr '\n' ' ' <"$log")"
  if grep -q '^error=' "$log"; then fail "titlebar: the page script failed: $(grep '^error=' "$log")"; fi
}

titlebar_expect() {
  log_has "$1" "$2" || fail "titlebar: expected the page to log \"$2\"; it logged: $(tr '\n' ' ' <"$1")"
}

# Waits for a visible window named $1 and presses $2 in it.
answer_dialog() {
  local name=$1 key=$2 dialog=''
  for _ in $(seq 100); do
    dialog=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n1) || true
    [[ -n $dialog ]] && break
    sleep 0.2
  done
  [[ -n $dialog ]] || fail "titlebar: no dialog named \"$name\" appeared"
  import -window root "$artifacts/dialog-${name// /-}.png" 2>/dev/null || true
  # Real key presses to the focused dialog: GTK ignores keys sent to a window directly.
  xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
  wait_until 15 bash -c "[[ \$(xdotool getactivewindow 2>/dev/null) == $dialog ]]" ||
    fail "titlebar: the dialog \"$name\" did not become the active window"
  xdotool key "$key"
}

check_titlebar_run() {
  local log="$work/titlebar-test.log"
  : >"$log"
  local opener_log="$work/opener.log"
  start_host titlebar VELMORA3_TEST_EVAL="window.__SMOKE_HOME__ = \"$HOME\";
$titlebar_script" VELMORA3_TEST_LOG="$log" VELMORA3_TEST_OPENER_LOG="$opener_log"
  find_window

  titlebar_log_wait "$log" 'resized=.*' "maximising through the bridge"
  titlebar_expect "$log" "maximized-at-start=false"
  titlebar_expect "$log" "maximized=true"
  titlebar_expect "$log" 'resized={"width":1920,"height":1080}'
  wait_until 15 is_maximised || fail "titlebar: after the page's toggle_maximize the window manager sees no maximised window"
  expect_size "maximised by the page" 1920 1080
  titlebar_log_wait "$log" 'theme=.*' "the theme switch"
  titlebar_expect "$log" "theme=dark"
  xprop -id "$window_id" _GTK_THEME_VARIANT | grep -q '"dark"' ||
    fail "titlebar: the window's theme variant is $(xprop -id "$window_id" _GTK_THEME_VARIANT), expected dark"

  xdotool windowactivate --sync "$window_id" >/dev/null 2>&1 || true
  xdotool key super+Up
  titlebar_log_wait "$log" 'restored-by-window-manager=.*' "restoring by the window manager"
  titlebar_expect "$log" "restored-by-window-manager=true"

  answer_dialog "Velmora smoke" Return
  titlebar_log_wait "$log" 'message=.*' "answering the message dialog"
  titlebar_expect "$log" "loop-free-while-dialog=3.20.0"
  titlebar_expect "$log" "message=true"
  answer_dialog "Smoke folder" Escape
  titlebar_log_wait "$log" 'folder=.*' "cancelling the folder dialog"
  titlebar_expect "$log" "folder=null"
  answer_dialog "Smoke save" Return
  titlebar_log_wait "$log" 'saved=.*' "saving under the suggested name"
  titlebar_expect "$log" "saved=\"$HOME/smoke-report.txt\""

  titlebar_log_wait "$log" 'link-clicked' "clicking a link meant for a new window"
  wait_until 10 grep -qx 'open_url https://example.com/smoke?from=desktop' "$opener_log" ||
    fail "titlebar: the link did not reach the opener; it logged: $(cat "$opener_log" 2>/dev/null)"
  local visible
  visible=$(xdotool search --onlyvisible --pid "$host_pid" 2>/dev/null | wc -l)
  [[ $visible -eq 1 ]] || fail "titlebar: the host shows $visible windows after the link click"

  titlebar_log_wait "$log" 'close-guard=on' "installing the close guard"
  xdotool windowactivate --sync "$window_id" >/dev/null 2>&1 || true
  xdotool key alt+F4
  titlebar_log_wait "$log" 'close-requested=2' "the close requests reaching the page"
  kill -0 "$host_pid" 2>/dev/null || fail "titlebar: the host ended although the page intercepts closing"
  xwininfo -id "$window_id" >/dev/null 2>&1 || fail "titlebar: the window went away although the page intercepts closing"
  xdotool windowsize "$window_id" 1400 880
  titlebar_log_wait "$log" 'leaving' "the page letting the window go"
  wait_until 15 bash -c "! kill -0 $host_pid 2>/dev/null" ||
    fail "titlebar: the page's close after removing its guard did not close the window"
  local code=0
  wait "$host_pid" || code=$?
  host_pid=''
  cp "$log" "$artifacts/titlebar-test.log"
  [[ $code -eq 0 ]] || fail "titlebar: the host exited with code $code (see titlebar.log)"
}

# The web shell's start-up in the real web view: the theme settled before the first render,
# the faces loaded from our own scheme, and what the page says it painted against the screen.
read -r -d '' theme_script <<'EOF' || true
(async () => {
  const ipc = window.__VELMORA_IPC__;
  const log = (text) => ipc.invoke("test_log", { text });
  const hex = (rgb) => "#" + rgb.match(/\d+/g).slice(0, 3).map((n) => Number(n).toString(16).padStart(2, "0")).join("");
  try {
    const root = document.documentElement;
    // The load event can come before the module has run; the theme must be set by the time the
    // root shows anything.
    for (const until = Date.now() + 10000; !document.getElementById("root")?.childElementCount && Date.now() < until; )
      await new Promise((resolve) => setTimeout(resolve, 20));
    await log("theme=" + root.getAttribute("data-theme"));
    await log("prefers-light=" + matchMedia("(prefers-color-scheme: light)").matches);
    await log("background=" + hex(getComputedStyle(document.body).backgroundColor));
    await log("window-theme=" + (await ipc.invoke("plugin:window|theme")));
    await log("sheets=" + [...document.querySelectorAll('link[rel="stylesheet"]')].map((l) => new URL(l.href).pathname).join(" "));
    await Promise.all([document.fonts.load('600 28px "Geist"'), document.fonts.load('600 28px "Geist Mono"')]);
    await document.fonts.ready;
    const loaded = new Set([...document.fonts].filter((f) => f.status === "loaded").map((f) => f.family.replace(/"/g, "")));
    await log("fonts=" + [...loaded].sort().join(","));
    await log("fonts-check=" + (document.fonts.check('600 28px "Geist"') && document.fonts.check('600 28px "Geist Mono"')));
    // The web view keeps no resource timing for our scheme, so the faces' sources are read from
    // the sheet and fetched the same way.
    for (const sheet of document.styleSheets) {
      for (const rule of sheet.cssRules) {
        if (!(rule instanceof CSSFontFaceRule)) continue;
        for (const [, url] of rule.style.getPropertyValue("src").matchAll(/url\("?([^")]+)"?\)/g)) {
          const address = new URL(url, sheet.href || location.href).href;
          const bytes = new Uint8Array(await (await fetch(address)).arrayBuffer());
          await log("font-source=" + address + " " + String.fromCharCode(...bytes.subarray(0, 4)));
        }
      }
    }
    localStorage.setItem("velmora.theme", window.__NEXT_THEME__);
    await log("done");
  } catch (error) {
    await log("error=" + error);
  }
})();
EOF

# The body colour of each theme: the --bg token.
declare -A theme_background=([dark]='#0b0d11' [light]='#f6f6f8' [gris]='#bab8b1')
# The native window theme each page theme asks for.
declare -A theme_window=([dark]=dark [light]=light [gris]=light)
sheet_path=''

# The colour of the title bar's strip, which the page paints with its theme background (the
# home globe below it paints the scene's own background over most of the window).
title_strip_colour() {
  import -window root "$1" 2>/dev/null || return 1
  read_geometry
  convert "$1" -crop "$((WIDTH / 2))x24+${X}+${Y}" +repage -format %c histogram:info:- | sort -rn |
    head -n1 | grep -o '#[0-9A-F]\{6\}' | head -n1 | tr 'A-F' 'a-f'
}

painted_is() {
  [[ $(title_strip_colour "$2") == "$1" ]]
}

# check_theme_run <name> <expected theme, or "system"> <theme to store for the next run>
check_theme_run() {
  local name=$1 expected=$2 next=$3
  local log="$work/$name-test.log"
  : >"$log"
  start_host "$name" VELMORA3_TEST_EVAL="window.__NEXT_THEME__ = \"$next\";
$theme_script" VELMORA3_TEST_LOG="$log"
  find_window
  wait_until 30 bash -c "grep -qx -e done -e 'error=.*' '$log'" ||
    fail "$name: the page script did not finish within 30 s; it logged: $(tr '\n' ' ' <"$log")"
  cp "$log" "$artifacts/$name-test.log"
  if grep -q '^error=' "$log"; then fail "$name: the page script failed: $(grep '^error=' "$log")"; fi
  if [[ $expected == system ]]; then
    expected=dark
    log_has "$log" "prefers-light=true" && expected=light
  fi
  log_has "$log" "theme=$expected" ||
    fail "$name: the page started in $(grep '^theme=' "$log"), expected theme=$expected"
  local colour=${theme_background[$expected]}
  log_has "$log" "background=$colour" ||
    fail "$name: the page's body is $(grep '^background=' "$log"), expected $colour for the $expected theme"
  log_has "$log" "window-theme=${theme_window[$expected]}" ||
    fail "$name: the window was asked for $(grep '^window-theme=' "$log"), expected ${theme_window[$expected]}"
  wait_until 10 painted_is "$colour" "$artifacts/$name.png" ||
    fail "$name: the title bar shows mostly $(title_strip_colour "$artifacts/$name.png"), expected the $expected background $colour"
  log_has "$log" "fonts=Geist,Geist Mono" || fail "$name: the loaded faces are $(grep '^fonts=' "$log")"
  log_has "$log" "fonts-check=true" || fail "$name: Geist and Geist Mono are not ready for drawing"
  local file
  for file in Geist-100-900-latin Geist-100-900-latin-ext GeistMono-100-900-latin GeistMono-100-900-latin-ext; do
    log_has "$log" "font-source=velmora://localhost/fonts/$file.woff2 wOF2" ||
      fail "$name: $file.woff2 is not served as WOFF2 from velmora://localhost/fonts/: $(grep '^font-source=' "$log" | tr '\n' ' ')"
  done
  local outside
  outside=$(grep '^font-source=' "$log" | grep -v '^font-source=velmora://localhost/' || true)
  [[ -z $outside ]] || fail "$name: a font face has a source elsewhere: $outside"
  sheet_path=$(sed -n 's/^sheets=\([^ ]*\).*/\1/p' "$log")
  [[ -n $sheet_path ]] || fail "$name: the page has no style sheet link"
  close_and_expect_exit "$name"
}

# With a stored light theme and the first style sheet held back, nothing but #010007 may show.
check_held_sheet_run() {
  start_host theme-held VELMORA3_TEST_HOLD_BACK="$sheet_path"
  find_window
  wait_until 30 log_has "$artifacts/theme-held.log" "Holding back $sheet_path" ||
    fail "theme-held: the page never asked for $sheet_path"
  # Watched for two seconds: a sheet that arrives late must not let the page paint meanwhile.
  for shot in 1 2 3 4 5; do
    only_background_shows "$artifacts/theme-held-$shot.png" ||
      fail "theme-held: with $sheet_path held back the window shows other colours than $background:
$(window_colours "$artifacts/theme-held-$shot.png" | head -n5)"
    sleep 0.5
  done
  close_and_expect_exit theme-held
}

step_window() {
  step "window: size, background before the page paints, limits, resize strips, maximise"
  start_host window VELMORA3_TEST_HOLD_BACK=/index.html
  find_window
  expect_size "opening" 1440 900
  wait_until 10 only_background_shows "$artifacts/held-back.png" ||
    fail "while the page is held back the window shows other colours than $background:
$(window_colours "$artifacts/held-back.png" | head -n5)"

  xdotool windowsize "$window_id" 500 400
  expect_size "shrinking to 500x400" 960 600
  xdotool windowsize "$window_id" 1440 900
  expect_size "restoring" 1440 900

  read_geometry
  local edge_x=$((X + WIDTH - 3)) edge_y=$((Y + HEIGHT / 2)) dx
  # On a loaded machine the first press can reach the window before its strips take it: up to three drags.
  for _ in 1 2 3; do
    xdotool mousemove --sync "$edge_x" "$edge_y"
    xdotool mousedown 1
    for dx in 20 40 60 80 100; do
      xdotool mousemove --sync $((edge_x + dx)) "$edge_y"
    done
    xdotool mouseup 1
    wait_until 5 bash -c "[[ \$(xwininfo -id $window_id | awk '/^ *Width:/ {print \$NF}') -ge 1500 ]]" && break
  done
  [[ $(xwininfo -id "$window_id" | awk '/^ *Width:/ {print $NF}') -ge 1500 ]] || {
    read_geometry
    fail "dragging the right edge by 100 px left the window ${WIDTH} px wide"
  }
  read_geometry
  echo "right-edge drag: 1440 -> $WIDTH px"

  xdotool windowactivate --sync "$window_id" >/dev/null 2>&1 || true
  xdotool key super+Up
  wait_until 15 is_maximised || fail "the window did not report maximised after the window manager's maximise"
  expect_size "maximised" 1920 1080
  import -window root "$artifacts/maximised.png"
  xdotool key super+Up
  wait_until 15 bash -c "! xprop -id $window_id _NET_WM_STATE | grep -q MAXIMIZED" || fail "the window stayed maximised"
  close_and_expect_exit window
}

step_bridge() {
  step "bridge: first run in a fresh home"
  check_bridge_run first null
  step "bridge: second run, same home, local storage kept"
  check_bridge_run second kept
}

step_titlebar() {
  step "title bar: maximise and theme through the bridge, dialogs, close guard"
  check_titlebar_run
}

step_theme() {
  step "web shell: theme from the system, stored themes across restarts, fonts, first paint"
  check_theme_run theme-fresh system gris
  check_theme_run theme-stored gris light
  check_held_sheet_run
  check_theme_run theme-light light dark
  check_theme_run theme-dark dark Dark
  check_theme_run theme-invalid system dark
}

case $smoke_step in
  window | bridge | titlebar | theme) ;;
  *) echo "usage: $0 <velmora3-test-host> <artifacts dir> <window|bridge|titlebar|theme>" >&2; exit 2 ;;
esac
start_display
make_home
echo "display $DISPLAY, home $HOME, artifacts $artifacts"
"step_$smoke_step"
echo "desktop smoke test ($smoke_step) passed"
