#!/usr/bin/env bash
# A saved dive video in the real desktop: the host records the camera peer for about 8 s and saves
# it in a trace folder; the program's own scheme answers its first byte 206; the video window
# plays it (through its media port) kept in step with replay events: a capture holds the pattern,
# the picture moves while playing and stands still once paused, and each seek shows the frame
# FFmpeg decodes at that time.
# Usage: video_recording_test.sh <velmora3-test-host> <artifacts dir>
set -euo pipefail

readonly test_name='video recording test'
# shellcheck source=desktop_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/desktop_lib.sh"
desktop_init "$@"
readonly repo=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../..")

peer_pid=''
trap 'exec 4>&-; stop_pid "$peer_pid"; cleanup' EXIT
mkfifo "$work/peer-in"
/usr/bin/python3 "$repo/tests/peers/rtsp/rtsp_server.py" /usr/bin/ffmpeg <"$work/peer-in" >"$work/peer.out" 2>"$artifacts/rtsp-peer.log" &
peer_pid=$!
exec 4>"$work/peer-in"
wait_until 15 grep -q '^port ' "$work/peer.out" || fail "the RTSP peer did not start within 15 s (see rtsp-peer.log)"
rtsp_url="rtsp://127.0.0.1:$(awk '/^port / {print $2; exit}' "$work/peer.out")/stream"

read -r -d '' main_script <<EOF2 || true
(async () => {
  const ipc = window.__VELMORA_IPC__;
  const log = (text) => ipc.invoke("test_log", { text });
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  const relative = "projects/p1/traces/t1/video.mp4";
  const address = "/__velmora/recording?path=" + encodeURIComponent(relative);
  try {
    let ready = false;
    await ipc.listen("video-window-ready", () => { ready = true; });
    await ipc.invoke("video_open_window");
    for (const until = Date.now() + 20000; !ready && Date.now() < until; ) await sleep(50);
    if (!ready) throw new Error("the video window did not announce itself within 20 s");
    const temp = await ipc.invoke("plugin:path|resolve_directory", { directory: "Temp" });
    const data = await ipc.invoke("plugin:path|resolve_directory", { directory: "AppData" });
    const staging = temp + "/velmora3-video-" + crypto.randomUUID() + ".mp4";
    await ipc.invoke("video_start_rtsp_recording", { url: "$rtsp_url", recordingPath: staging });
    await sleep(9000);
    await ipc.invoke("video_stop");
    await ipc.invoke("video_finalize_recording", { stagingPath: staging, finalPath: data + "/" + relative });
    await log("recorded");

    const first = await fetch(address, { headers: { Range: "bytes=0-0" } });
    await log("probe=" + first.status + " " + first.headers.get("Content-Range"));

    await ipc.invoke("plugin:event|emit", { event: "video-replay-load", payload: { videoPath: relative } });
    await sleep(2000);
    // Played from 1 s again every 5 s for 40 s: on a loaded machine finding the window and its
    // pattern alone can take most of 20 s, and the pairs of captures must still find it moving.
    for (let round = 0; round < 8; round++) {
      await ipc.invoke("plugin:event|emit", { event: "video-sync", payload: { playing: true, targetTimeSec: 1 } });
      if (round === 0) await log("playing");
      await sleep(5000);
    }
    await ipc.invoke("plugin:event|emit", { event: "video-sync", payload: { playing: false, targetTimeSec: 6 } });
    await log("paused6");
    await sleep(12000);
    await ipc.invoke("plugin:event|emit", { event: "video-sync", payload: { playing: false, targetTimeSec: 2 } });
    await log("paused2");
  } catch (error) {
    await log("error=" + error);
  }
})();
EOF2

log="$work/video-recording-page.log"
: >"$log"

pattern_shown() { (($(saturated_colours "$video_id" "$artifacts/video-window-recording.png") >= 5)); }
page_said() { grep -q -e "^$1" -e '^error=' "$log"; }
said() { grep "^$1" "$log" | head -n1 | cut -d= -f2-; }

start_display
make_home home
echo "display $DISPLAY, home $HOME, artifacts $artifacts"
start_host video-recording VELMORA3_TEST_EVAL="$main_script" VELMORA3_TEST_LOG="$log"
find_window

step "the host records about 8 s of the camera into a trace folder"
wait_until 60 page_said recorded || fail "the page did not record within 60 s; it logged: $(tr '\n' ' ' <"$log")"
if grep -q '^error=' "$log"; then fail "the page script failed: $(grep '^error=' "$log")"; fi

wait_until 20 page_said probe || fail "the page did not ask for the first byte; it logged: $(tr '\n' ' ' <"$log")"
[[ $(said probe) =~ ^206\ bytes\ 0-0/[0-9]+$ ]] || fail "the first byte was answered \"$(said probe)\", expected 206 with its range"

step "the video window plays it in step with the replay"
wait_until 30 page_said playing || fail "the page did not start the replay; it logged: $(tr '\n' ' ' <"$log")"
video_id=$(xdotool search --onlyvisible --name '^Velmora 3 - Video$' | head -n1)
[[ -n $video_id ]] || fail "no visible window named \"Velmora 3 - Video\""
wait_until 10 pattern_shown ||
  fail "the video window shows $(saturated_colours "$video_id" "$artifacts/video-window-recording.png") saturated colours, expected 5 or more"
# Playing: the picture moves between two captures. A loaded machine may show the pattern before it
# draws the next frame, so pairs are taken until one moves or the page pauses the replay.
moving=0
for _ in $(seq 30); do
  page_said paused6 && break
  import -window "$video_id" "$work/a.png"; sleep 0.7; import -window "$video_id" "$work/b.png"
  moving=$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)
  ((${moving%%.*} > 1000)) && break
done
((${moving%%.*} > 1000)) || fail "the playing video window changed only $moving pixels in 0.7 s"
# Paused after a seek the picture stands still; a seek to another time shows another frame,
# told apart by the pattern's clock in the top-left corner (the rest repeats too closely).
clock_difference() {
  convert "$1" -crop '16%x10%+0+0' +repage "$work/clock-a.png"
  convert "$2" -crop '16%x10%+0+0' +repage "$work/clock-b.png"
  compare -metric AE "$work/clock-a.png" "$work/clock-b.png" null: 2>&1 || true
}
wait_until 45 page_said paused6 || fail "the page did not seek to 6 s"
# A loaded machine may still be drawing the sought frame: a paused window settles within a few
# tries, a playing one never does.
for try in 1 2 3 4 5; do
  sleep 1
  grep -q '^paused2' "$log" && fail "the paused video window had not settled before the seek to 2 s"
  import -window "$video_id" "$work/c.png"; sleep 0.7; import -window "$video_id" "$work/d.png"
  still=$(compare -metric AE "$work/c.png" "$work/d.png" null: 2>&1 || true)
  ((${still%%.*} < 100)) && break
done
((${still%%.*} < 100)) || fail "the paused video window still changed $still pixels in 0.7 s"
cp "$work/c.png" "$artifacts/video-window-at-6s.png"
wait_until 15 page_said paused2 || fail "the page did not seek to 2 s"
sleep 1.5
import -window "$video_id" "$work/e.png"
cp "$work/e.png" "$artifacts/video-window-at-2s.png"
seek_moved=$(clock_difference "$work/c.png" "$work/e.png")
((${seek_moved%%.*} > 200)) || fail "after a seek from 6 s to 2 s the clock changed only $seek_moved pixels"
echo "video window: $(saturated_colours "$video_id" "$artifacts/video-window-recording.png") saturated colours, $moving pixels moved while playing, $still while paused, $seek_moved of the clock after a seek"
