# Picks a file in WebKit's own file chooser, as a user does: a real click on the page's file
# button (a script's click opens no chooser), then the path typed into the location entry.
# Sourced after desktop_lib.sh, once find_window has set the window.
# The window and artifacts come from desktop_lib.sh, hence SC2154.
# shellcheck shell=bash disable=SC2154

# pick_in_chooser <button x> <button y> <path>: coordinates inside the window.
pick_in_chooser() {
  local button_x=$1 button_y=$2 path=$3 chooser=''
  read_geometry
  xdotool windowactivate --sync "$window_id" >/dev/null 2>&1 || true
  # A click that lands before the button is laid out opens nothing; it is pressed again until the
  # chooser shows.
  for _ in $(seq 10); do
    xdotool mousemove --sync $((X + button_x)) $((Y + button_y)) click 1
    for _ in $(seq 15); do
      chooser=$(xdotool search --onlyvisible --name '^Select File$' 2>/dev/null | head -n1) || true
      [[ -n $chooser ]] && break 2
      sleep 0.2
    done
  done
  [[ -n $chooser ]] || fail "no file chooser appeared after clicking \"Choose file…\""
  xdotool windowactivate --sync "$chooser" >/dev/null 2>&1 || true
  wait_until 15 bash -c "[[ \$(xdotool getactivewindow 2>/dev/null) == $chooser ]]" || fail "the file chooser did not become active"
  import -window root "$artifacts/chooser.png" 2>/dev/null || true
  # Under load a key can be refused (xdotool exits non-zero) or land before the location entry
  # opens; the path is typed again, up to three times, until the chooser closes.
  local attempt
  for attempt in 1 2 3; do
    xdotool windowactivate --sync "$chooser" >/dev/null 2>&1 || true
    xdotool key --delay 50 ctrl+l || true
    xdotool key --delay 50 ctrl+a || true
    xdotool type --delay 20 "$path" || true
    # The location entry can take the first Return for its completion.
    for _ in 1 2 3 4 5; do
      xdotool key Return || true
      wait_until 1 chooser_closed && return 0
    done
    echo "the file chooser is still open after typing the path (attempt $attempt)" >&2
  done
  fail "the file chooser did not take the path $path"
}

chooser_closed() { ! xdotool search --onlyvisible --name '^Select File$' >/dev/null 2>&1; }
