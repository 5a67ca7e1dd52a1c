#!/usr/bin/env bash
# A call too large for the engine to post at once goes in pieces: 80 MB through the file plug-in
# and through bundle_write_file reach the disk whole while the host's peak memory stays under
# twice the payload, and pieces that name no call on its way or come out of order are refused
# with nothing written.
# Usage: frame_pieces_test.sh <velmora3-test-host> <artifacts dir>
set -euo pipefail

readonly test_name='frame pieces test'
# shellcheck source=desktop_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/desktop_lib.sh"
desktop_init "$@"

start_display
make_home
data="$XDG_DATA_HOME/com.velmora3.app"
mkdir -p "$data"
readonly size=$((80 * 1024 * 1024))
read -r -d '' script <<SCRIPT || true
(async () => {
  const ipc = window.__VELMORA_IPC__;
  const log = (text) => ipc.invoke("test_log", { text });
  const waitFor = async (name) => {
    while (!(await ipc.invoke("plugin:fs|exists", { path: "$data/" + name }))) await new Promise((r) => setTimeout(r, 20));
  };
  try {
    const bytes = new Uint8Array($size);
    for (let i = 0; i < bytes.length; i++) bytes[i] = (i * 7 + (i >> 13)) & 255;
    for (const [cmd, key] of [["plugin:fs|write_file", "data"], ["bundle_write_file", "bytes"]]) {
      await log("ready " + cmd);
      await waitFor("go-" + key);
      await ipc.invoke(cmd, { path: "$data/" + key + ".bin", [key]: bytes });
      await log("done " + cmd);
    }
    // Kept open until the last peak is read.
    await waitFor("go-on");
    const post = async (query, length) => {
      const answer = await fetch("/__velmora/ipc-frame?length=100" + query, { method: "POST", body: new Uint8Array(length) });
      return answer.status + " " + (await answer.text()).trim();
    };
    const first = await post("&piece=40", 40);
    const id = first.slice(4);
    await log("first=" + first.slice(0, 3) + " " + /^[0-9a-f]{32}\$/.test(id));
    await log("stranger=" + (await post("&piece=10&offset=40&upload=" + "0".repeat(32), 10)));
    await log("skipped=" + (await post("&piece=10&offset=60&upload=" + id, 10)));
    await log("after=" + (await post("&piece=60&offset=40&upload=" + id, 60)));
  } catch (error) {
    await log("error=" + error);
  }
  await ipc.invoke("test_exit");
})();
SCRIPT

rss_kb() { awk -v field="$2:" '$1 == field { print $2 }' "/proc/$1/status"; }

step "80 MB through each command"
start_host pieces VELMORA3_TEST_LOG="$work/page.log" VELMORA3_TEST_EVAL="$script"
for command_key in "plugin:fs|write_file data" "bundle_write_file bytes"; do
  command=${command_key% *}
  key=${command_key#* }
  wait_until 60 log_has "$work/page.log" "ready $command" || fail "the page never got ready for $command: $(cat "$work/page.log" 2>/dev/null)"
  kill -0 "$host_pid" 2>/dev/null || fail "the host ended before $command: $(cat "$work/page.log")"
  echo 5 >"/proc/$host_pid/clear_refs"
  rest=$(rss_kb "$host_pid" VmRSS)
  touch "$data/go-$key"
  wait_until 60 log_has "$work/page.log" "done $command" || fail "$command did not finish: $(cat "$work/page.log")"
  growth_mb=$((($(rss_kb "$host_pid" VmHWM) - rest) / 1024))
  echo "$command: host peak $growth_mb MB above rest"
  ((growth_mb < 160)) || fail "$command of 80 MB took the host $growth_mb MB above rest, not under 160"
  cmp -s <(python3 -c "
import sys
base = bytes((i * 7) & 255 for i in range(8192))
shifted = [bytes((v + k) & 255 for v in range(256)) for k in range(256)]
sys.stdout.buffer.write(b''.join(base.translate(shifted[k & 255]) for k in range($size // 8192)))") "$data/$key.bin" ||
    fail "the file $command wrote differs from the page's bytes"
done
touch "$data/go-on"
wait_until 60 bash -c "! kill -0 $host_pid 2>/dev/null" || fail "the host did not exit (see pieces.log)"
cp "$work/page.log" "$artifacts/page.log"

step "pieces out of turn"
log_has "$work/page.log" "first=202 true" || fail "the first piece got no upload id: $(cat "$work/page.log")"
log_has "$work/page.log" "stranger=400 Reading the page frame failed: the piece names no call on its way: it ended, was let go, or is another page's" ||
  fail "a piece of an unknown call was not refused: $(cat "$work/page.log")"
log_has "$work/page.log" "skipped=400 Reading the page frame failed: the piece at byte 60 is out of order; the call expected byte 40" ||
  fail "a piece out of order was not refused: $(cat "$work/page.log")"
log_has "$work/page.log" "after=400 Reading the page frame failed: the piece names no call on its way: it ended, was let go, or is another page's" ||
  fail "a call was kept after a piece out of order: $(cat "$work/page.log")"
echo "frame pieces test passed"
