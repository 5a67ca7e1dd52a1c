#!/usr/bin/env bash
# The video window in the real desktop: opened from the main page it is a window of its own, titled
# "Velmora 3 - Video", 960x540, and with a preview running it shows the camera's test pattern.
# Usage: video_window_test.sh <velmora3-test-host> <artifacts dir>
set -euo pipefail

readonly test_name='video window test'
# shellcheck source=desktop_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/desktop_lib.sh"
desktop_init "$@"
readonly repo=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../..")

# The RTSP test peer runs until its standard input closes.
peer_pid=''
trap 'exec 4>&-; stop_pid "$peer_pid"; cleanup' EXIT
mkfifo "$work/peer-in"
/usr/bin/python3 "$repo/tests/peers/rtsp/rtsp_server.py" /usr/bin/ffmpeg <"$work/peer-in" >"$work/peer.out" 2>"$artifacts/rtsp-peer.log" &
peer_pid=$!
exec 4>"$work/peer-in"
wait_until 15 grep -q '^port ' "$work/peer.out" || fail "the RTSP peer did not start within 15 s (see rtsp-peer.log)"
rtsp_url="rtsp://127.0.0.1:$(awk '/^port / {print $2; exit}' "$work/peer.out")/stream"

# The main page opens the video window, waits for it to announce itself, then starts the preview
# and tells the window, as the video section does.
read -r -d '' main_script <<EOF2 || true
(async () => {
  const ipc = window.__VELMORA_IPC__;
  const log = (text) => ipc.invoke("test_log", { text });
  try {
    let ready = false;
    await ipc.listen("video-window-ready", () => { ready = true; });
    await ipc.invoke("video_open_window");
    for (const until = Date.now() + 20000; !ready && Date.now() < until; ) await new Promise((r) => setTimeout(r, 50));
    if (!ready) throw new Error("the video window did not announce itself within 20 s");
    await log("ready");
    const port = await ipc.invoke("video_start_rtsp_preview", { url: "$rtsp_url" });
    await ipc.invoke("plugin:event|emit", { event: "video-preview", payload: { url: "http://127.0.0.1:" + port + "/stream.mjpg" } });
    await log("previewing");
  } catch (error) {
    await log("error=" + error);
  }
})();
EOF2

log="$work/video-window-page.log"
: >"$log"

pattern_shown() { (($(saturated_colours "$video_id" "$artifacts/video-window.png") >= 5)); }

start_display
make_home home
echo "display $DISPLAY, home $HOME, artifacts $artifacts"
start_host video-window VELMORA3_TEST_EVAL="$main_script" VELMORA3_TEST_LOG="$log"
find_window

step "the main page opens the video window"
wait_until 30 grep -q -e '^previewing' -e '^error=' "$log" || fail "the page did not start the preview within 30 s; it logged: $(tr '\n' ' ' <"$log")"
if grep -q '^error=' "$log"; then fail "the page script failed: $(grep '^error=' "$log")"; fi
video_id=''
wait_until 10 bash -c "xdotool search --onlyvisible --name '^Velmora 3 - Video\$' >/dev/null 2>&1" ||
  fail "no visible window named \"Velmora 3 - Video\" appeared"
video_id=$(xdotool search --onlyvisible --name '^Velmora 3 - Video$' | head -n1)
info=$(xwininfo -id "$video_id")
video_size="$(awk '/^ *Width:/ {print $NF}' <<<"$info")x$(awk '/^ *Height:/ {print $NF}' <<<"$info")"
[[ $video_size == 960x540 ]] || fail "the video window is $video_size, expected 960x540"

step "the video window shows the camera's pattern"
wait_until 30 pattern_shown ||
  fail "the video window shows $(saturated_colours "$video_id" "$artifacts/video-window.png") saturated colours after 30 s, expected 5 or more"
echo "video window: $video_size, $(saturated_colours "$video_id" "$artifacts/video-window.png") saturated colours"
