# Helpers of the desktop tests: a virtual 1920x1080 screen with openbox, the host in a home of its
# own, and the window as the window manager sees it. A test sets `test_name`, sources this file and
# calls `desktop_init "$@"`; the display, window manager and host it starts are stopped on exit.
# The variables it sets (X, Y, WIDTH, HEIGHT, ...) are read by the tests, hence SC2034.
# shellcheck shell=bash disable=SC2034

desktop_lib_dir=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
# shellcheck source=../../tools/harness/environment.sh
source "$desktop_lib_dir/../../tools/harness/environment.sh"
# shellcheck source=../../tools/harness/display.sh
source "$desktop_lib_dir/../../tools/harness/display.sh"

desktop_init() {
  : "${test_name:?set test_name before sourcing desktop_lib.sh}"
  if [[ $# -ne 2 ]]; then
    echo "usage: $0 <velmora3-test-host binary> <artifacts dir>" >&2
    exit 2
  fi
  host=$(realpath "$1")
  artifacts=$(realpath -m "$2")
  [[ -x $host ]] || { echo "$test_name failed: $host is not an executable" >&2; exit 1; }
  for tool in Xvfb openbox xdotool xwininfo xprop import convert; do
    command -v "$tool" >/dev/null || { echo "$test_name failed: $tool is not installed" >&2; exit 1; }
  done
  mkdir -p "$artifacts"
  work=$(mktemp -d /tmp/velmora-desktop-XXXXXX)
  trap cleanup EXIT
  # Under set -e an unguarded command that fails ends the test; say which one, once.
  set -E
  trap 'desktop_failed_at "$?" "${BASH_SOURCE[0]}" "$LINENO" "$BASH_COMMAND"' ERR
}

desktop_failed_said=''
desktop_failed_at() {
  [[ -z $desktop_failed_said ]] || return 0
  desktop_failed_said=1
  echo "$test_name failed: $(basename "$2"):$3: '$4' exited with $1" >&2
}

readonly title='Velmora 3'
xvfb_pid='' wm_pid='' host_pid='' work=''

stop_pid() { harness_stop_pid "$1"; }

cleanup() {
  stop_pid "$host_pid"
  stop_pid "$wm_pid"
  stop_pid "$xvfb_pid"
  [[ -n $work ]] || return 0
  # The host's web processes can still be writing their shader cache for a moment after it exits.
  for _ in 1 2 3 4 5; do rm -rf "$work" 2>/dev/null && return 0; sleep 0.2; done
  echo "$test_name: could not remove $work" >&2
}

fail() {
  echo "$test_name failed: $*" >&2
  if [[ -n $xvfb_pid ]]; then import -window root "$artifacts/failure.png" 2>/dev/null || true; fi
  echo "artifacts (screenshots, host output): $artifacts" >&2
  exit 1
}

step() { echo "== $*"; }

# Polls `condition` (a command) every 0.2 s for up to `seconds`.
wait_until() { harness_wait_until "$@"; }

start_display() {
  harness_start_display "$work" "$artifacts" || fail "$harness_display_error"
}

# A home of its own (a folder name under the work folder); later runs reuse it to prove local
# storage persists.
make_home() { harness_home "$work/${1:-home}"; }

# start_host <run name> [VAR=value...]: the host in the background, its output in the artifacts.
run_name=''
start_host() {
  run_name=$1
  shift
  # Outside services point at a closed loopback port unless the test hands its own stand-in.
  (harness_offline_services && exec env "$@" "$host") >"$artifacts/$run_name.log" 2>&1 &
  host_pid=$!
}

# Polls rather than `xdotool search --sync`, so a host that dies early fails at once.
window_id=''
find_window() {
  for _ in $(seq 150); do
    window_id=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1) || true
    [[ -n $window_id ]] && return 0
    if ! kill -0 "$host_pid" 2>/dev/null; then
      local code=0
      wait "$host_pid" || code=$?
      host_pid=''
      fail "$run_name: the host exited with code $code before showing its window (see $run_name.log)"
    fi
    sleep 0.2
  done
  fail "$run_name: no visible window named \"$title\" appeared within 30 s"
}

# Sets X Y WIDTH HEIGHT of the window, in screen coordinates.
read_geometry() {
  local info
  info=$(xwininfo -id "$window_id") || fail "the window went away"
  X=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
  Y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
  WIDTH=$(awk '/^ *Width:/ {print $NF}' <<<"$info")
  HEIGHT=$(awk '/^ *Height:/ {print $NF}' <<<"$info")
}

size_is() {
  read_geometry
  [[ $WIDTH -eq $1 && $HEIGHT -eq $2 ]]
}

expect_size() {
  local what=$1 width=$2 height=$3
  wait_until 15 size_is "$width" "$height" || fail "$what: the window is ${WIDTH}x${HEIGHT}, expected ${width}x${height}"
}

is_maximised() {
  local state
  state=$(xprop -id "$window_id" _NET_WM_STATE)
  [[ $state == *_NET_WM_STATE_MAXIMIZED_VERT* && $state == *_NET_WM_STATE_MAXIMIZED_HORZ* ]]
}

# Closes the window the way a user does (the window manager's close) and expects a clean exit.
close_and_expect_exit() {
  # On a loaded display the key can reach the window manager before the window is active; what is
  # checked is that a close ends the host, so a close that found no window is pressed again.
  local attempt
  for attempt in 1 2 3; do
    xdotool windowactivate --sync "$window_id" >/dev/null 2>&1 || true
    xdotool key alt+F4
    wait_until 15 bash -c "! kill -0 $host_pid 2>/dev/null" && break
    ((attempt < 3)) || fail "$1: the host did not exit after its window was closed"
    echo "$1: the window was still open 15 s after the close; closing it again"
  done
  local code=0
  wait "$host_pid" || code=$?
  host_pid=''
  [[ $code -eq 0 ]] || fail "$1: the host exited with code $code (see $1.log)"
}

log_has() { grep -qx -- "$2" "$1" 2>/dev/null; }

# saturated_colours <window id> <png>: distinct saturated colours in a capture of the window (a test
# pattern has six bars and more; a blank or grey window has none).
saturated_colours() {
  import -window "$1" "$2" 2>/dev/null || { echo 0; return; }
  convert "$2" -resize '96x54!' -depth 8 txt:- | awk -F'[(),]' '
    NR > 1 {
      r = $2 + 0; g = $3 + 0; b = $4 + 0
      hi = r; if (g > hi) hi = g; if (b > hi) hi = b
      lo = r; if (g < lo) lo = g; if (b < lo) lo = b
      if (hi - lo > 80) seen[int(r / 64) "," int(g / 64) "," int(b / 64)] = 1
    }
    END { n = 0; for (k in seen) n++; print n }'
}

# seed_project <id> <name> (plain text, no quotes): starts the host once, puts the project in through the bridge once the
# home screen has made the database, and closes the window again.
seed_project() {
  local seed_log="$work/seed-$1.log"
  local script
  read -r -d '' script <<JS || true
(async () => {
  const ipc = window.__VELMORA_IPC__;
  const log = (text) => ipc.invoke("test_log", { text });
  try {
    const until = Date.now() + 30000;
    while (Date.now() < until && !document.querySelector(".home-carte, .etat-vide")) await new Promise((r) => setTimeout(r, 50));
    if (!document.querySelector(".home-carte, .etat-vide")) throw new Error("no home screen");
    const db = "sqlite:velmora3.db";
    await ipc.invoke("plugin:sql|load", { db });
    const at = new Date().toISOString();
    await ipc.invoke("plugin:sql|execute", {
      db,
      query: "INSERT INTO projects (id, name, description, created_at, updated_at) VALUES (\$1, \$2, '', \$3, \$3)",
      values: ["$1", "$2", at],
    });
    await log("seeded");
  } catch (error) {
    await log("error=" + error);
  }
})();
JS
  : >"$seed_log"
  start_host seed VELMORA3_TEST_EVAL="$script" VELMORA3_TEST_LOG="$seed_log"
  find_window
  wait_until 40 grep -q -e '^seeded' -e '^error=' "$seed_log" || fail "the page did not seed within 40 s: $(tr '\n' ' ' <"$seed_log")"
  if grep -q '^error=' "$seed_log"; then fail "the seed script failed: $(grep '^error=' "$seed_log")"; fi
  close_and_expect_exit seed
}

