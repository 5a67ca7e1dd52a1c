#!/usr/bin/env bash
# A virtual 1920x1080 screen with openbox, for the desktop tests and the WebKitGTK benches.
# Sourced: harness_start_display <work folder> <log folder> sets DISPLAY, xvfb_pid and wm_pid, or
# answers 1 with the reason in harness_display_error. Run as `display.sh serve <work folder>`: prints
# "display :N" once the screen is up and keeps it until its standard input closes.
# shellcheck shell=bash

xvfb_pid='' wm_pid='' harness_display_error=''

harness_wait_until() {
  local tries=$(($1 * 5))
  shift
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.2
  done
  return 1
}

harness_stop_pid() {
  local pid=$1
  [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null || return 0
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
}

harness_start_display() {
  local work=$1 logs=$2
  # -displayfd lets the server pick a free display itself, so parallel runs never collide.
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$logs/xvfb.log" &
  xvfb_pid=$!
  harness_wait_until 30 test -s "$work/display" || { harness_display_error="Xvfb did not start within 30 s (see xvfb.log)"; return 1; }
  DISPLAY=":$(head -n1 "$work/display")"
  export DISPLAY
  # On a loaded machine the first client can still be turned away; the window manager waits for one.
  harness_wait_until 10 bash -c 'xprop -root >/dev/null 2>&1' ||
    { harness_display_error="Xvfb does not answer on $DISPLAY (see xvfb.log)"; return 1; }
  # The bindings the desktop tests drive the window manager with; openbox keeps its defaults otherwise.
  cat >"$work/rc.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <keyboard>
    <keybind key="W-Up"><action name="ToggleMaximize"/></keybind>
    <keybind key="A-F4"><action name="Close"/></keybind>
  </keyboard>
</openbox_config>
XML
  # Folders of its own, so the window manager writes nothing into the user's home.
  local wm_home="$work/window-manager" attempt
  mkdir -p "$wm_home"
  # Under load the server can still turn a client away; openbox then exits at once and is
  # started again.
  for attempt in 1 2 3; do
    env HOME="$wm_home" XDG_CONFIG_HOME="$wm_home/.config" XDG_CACHE_HOME="$wm_home/.cache" \
      XDG_DATA_HOME="$wm_home/.local/share" XDG_STATE_HOME="$wm_home/.local/state" \
      openbox --sm-disable --config-file "$work/rc.xml" >>"$logs/openbox.log" 2>&1 &
    wm_pid=$!
    harness_wait_until 10 bash -c "xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || ! kill -0 $wm_pid" ||
      { harness_display_error="openbox did not start within 10 s (see openbox.log)"; return 1; }
    kill -0 "$wm_pid" 2>/dev/null && return 0
    wm_pid=''
  done
  harness_display_error="openbox did not start: it exited three times (see openbox.log)"
  return 1
}

harness_stop_display() {
  harness_stop_pid "$wm_pid"
  harness_stop_pid "$xvfb_pid"
  wm_pid='' xvfb_pid=''
}

if [[ ${BASH_SOURCE[0]} == "$0" && ${1:-} == serve ]]; then
  work=${2:?usage: display.sh serve <work folder>}
  trap harness_stop_display EXIT
  harness_start_display "$work" "$work" || { echo "Starting the display failed: $harness_display_error" >&2; exit 1; }
  echo "display $DISPLAY"
  cat >/dev/null
fi
