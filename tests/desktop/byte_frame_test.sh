#!/usr/bin/env bash
# A call with large byte arguments from the desktop page: the engine posts it as one frame on the
# page's own scheme, and the bytes reach the disk whole, while a broken frame is answered 400.
# A large reply (a select of many rows, handed over as an argument) arrives whole the other way,
# and a 64 MB file and a long text read through the file plug-in arrive as a binary response.
# Usage: byte_frame_test.sh <velmora3-test-host> <artifacts dir>
set -euo pipefail

readonly test_name='byte frame test'
# shellcheck source=desktop_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/desktop_lib.sh"
desktop_init "$@"

start_display
make_home
# The program writes only inside its data folder (or what a dialog picked).
mkdir -p "$XDG_DATA_HOME/com.velmora3.app"
target="$XDG_DATA_HOME/com.velmora3.app/export.bin"
big="$XDG_DATA_HOME/com.velmora3.app/big.tif"
text="$XDG_DATA_HOME/com.velmora3.app/bom.txt"
python3 - "$big" "$text" <<'PY'
import sys
# (i * 7 + (i >> 11)) & 255, a block of 2048 at a time.
base = bytes((i * 7) & 255 for i in range(2048))
shifted = [bytes((v + k) & 255 for v in range(256)) for k in range(256)]
open(sys.argv[1], 'wb').write(b''.join(base.translate(shifted[k & 255]) for k in range(32768)))
open(sys.argv[2], 'wb').write('\ufeff'.encode() + b'x' * 200000)
PY
read -r -d '' script <<SCRIPT || true
(async () => {
  const ipc = window.__VELMORA_IPC__;
  const log = (text) => ipc.invoke("test_log", { text });
  try {
    const bytes = new Uint8Array(3000000);
    for (let i = 0; i < bytes.length; i++) bytes[i] = (i * 7 + (i >> 11)) & 255;
    const [written, version] = await Promise.all([
      ipc.invoke("write_export_file", { path: "$target", bytes }),
      ipc.invoke("plugin:app|version"),
    ]);
    await log("written=" + written + " version=" + typeof version);
    const db = await ipc.invoke("plugin:sql|load", { db: "sqlite:frames.db" });
    const rows = await ipc.invoke("plugin:sql|select", { db, values: ['q"\\\\é🌊 '], query:
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) SELECT i, \$1 || i AS name FROM n" });
    const whole = rows.length === 5000 && rows.every((row, at) => row.i === at + 1 && row.name === 'q"\\\\é🌊 ' + (at + 1));
    await log("rows=" + rows.length + " whole=" + whole);
    const back = await ipc.invoke("plugin:fs|read_file", { path: "$big" });
    let wrong = -1;
    for (let i = 0; i < back.length && wrong < 0; i++) if (back[i] !== ((i * 7 + (i >> 11)) & 255)) wrong = i;
    await log("read=" + (back instanceof Uint8Array) + " " + back.length + " wrong=" + wrong);
    const long = await ipc.invoke("plugin:fs|read_text_file", { path: "$text" });
    await log("text=" + long.length + " " + long.charCodeAt(0));
    const frame = new Uint8Array([2, 0, 0, 0, 123, 125]);
    for (const [name, query] of [["broken", "?length=6"], ["over", "?length=1073741825"], ["short", "?length=100"], ["unsized", ""]]) {
      const answer = await fetch("/__velmora/ipc-frame" + query, { method: "POST", body: frame });
      await log(name + "=" + answer.status + " " + (await answer.text()).trim());
    }
  } catch (error) {
    await log("error=" + error);
  }
  await ipc.invoke("test_exit");
})();
SCRIPT

step "a 3 MB export from the page"
start_host frames VELMORA3_TEST_LOG="$work/page.log" VELMORA3_TEST_EVAL="$script"
wait_until 60 bash -c "! kill -0 $host_pid 2>/dev/null" || fail "the host did not exit (see frames.log)"
cp "$work/page.log" "$artifacts/page.log" 2>/dev/null || fail "the page logged nothing (see frames.log)"
log_has "$work/page.log" "written=null version=string" || fail "the export call failed: $(cat "$work/page.log")"
log_has "$work/page.log" "rows=5000 whole=true" || fail "the large reply came back wrong: $(cat "$work/page.log")"
log_has "$work/page.log" "read=true 67108864 wrong=-1" || fail "the 64 MB read came back wrong: $(cat "$work/page.log")"
log_has "$work/page.log" "text=200000 120" || fail "the long text came back wrong: $(cat "$work/page.log")"
log_has "$work/page.log" "broken=400 Reading the page frame failed: the header names no byte mark" ||
  fail "a broken frame was not refused: $(cat "$work/page.log")"
log_has "$work/page.log" "over=413 Reading the page frame failed: the call declares 1073741825 bytes, more than the 1073741824 a call may carry" ||
  fail "a call over the cap was not refused: $(cat "$work/page.log")"
log_has "$work/page.log" "short=400 Reading the page frame failed: the body ended after 6 of its declared 100 bytes" ||
  fail "a body shorter than declared was not refused: $(cat "$work/page.log")"
log_has "$work/page.log" "unsized=411 Reading the page frame failed: the call declares no length" ||
  fail "a call without a length was not refused: $(cat "$work/page.log")"
[[ $(stat -c %s "$target") -eq 3000000 ]] || fail "the file has $(stat -c %s "$target") bytes, not 3000000"
python3 - "$target" <<'PY' || fail "the file's bytes differ from the page's"
import sys
data = open(sys.argv[1], 'rb').read()
sys.exit(any(b != ((i * 7 + (i >> 11)) & 255) for i, b in enumerate(data)))
PY
echo "byte frame test passed"
