#!/usr/bin/env bash
# A point's attachments opened in place in the desktop window: a PDF shown from its object URL in
# the viewer's frame, and an MP4 (H.264, which WebKitGTK plays through GStreamer's libav plug-in)
# playing. Screenshots of both are kept.
# Usage: poi_media_test.sh <velmora3-test-host> <artifacts dir>
set -euo pipefail

readonly test_name='point media test'
# shellcheck source=desktop_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/desktop_lib.sh"
desktop_init "$@"
for tool in node ffmpeg python3; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done

start_display
make_home home
echo "display $DISPLAY, home $HOME, artifacts $artifacts"
app_data="$XDG_DATA_HOME/com.velmora3.app"
media="desktop-media"
mkdir -p "$app_data/$media"
node "$(dirname "${BASH_SOURCE[0]}")/poi_media_bundle.mjs" "$app_data/poi-media.js" || fail "building the media script failed"
ffmpeg -loglevel error -f lavfi -i testsrc=size=320x240:rate=25 -t 10 -c:v libx264 -pix_fmt yuv420p -movflags +faststart "$app_data/$media/pass.mp4" ||
  fail "making the MP4 failed"

# One page filled with one orange, so the frame can be told apart from an empty or failed one.
python3 - "$app_data/$media/report.pdf" <<'PY'
import sys
content = b"0.9 0.3 0.1 rg 0 0 400 300 re f BT /F1 28 Tf 0 0 0 rg 40 140 Td (Survey note) Tj ET"
objects = [
    b"<< /Type /Catalog /Pages 2 0 R >>",
    b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
    b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
    b"<< /Length %d >>\nstream\n%s\nendstream" % (len(content), content),
    b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
]
out, offsets = b"%PDF-1.4\n", []
for i, body in enumerate(objects):
    offsets.append(len(out))
    out += b"%d 0 obj\n%s\nendobj\n" % (i + 1, body)
xref = len(out)
out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
out += b"".join(b"%010d 00000 n \n" % o for o in offsets)
out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
open(sys.argv[1], "wb").write(out)
PY

step "a project is seeded through the bridge"
seed_project p-media "Media check"

read -r -d '' script <<SCRIPT || true
(async () => {
  const ipc = window.__VELMORA_IPC__;
  try {
    window.__poiMediaSetup = { projectId: "p-media", projectName: "Media check", folder: "$media" };
    const text = await ipc.invoke("plugin:fs|read_text_file", { path: "$app_data/poi-media.js" });
    const element = document.createElement("script");
    element.textContent = text;
    document.head.append(element);
  } catch (error) {
    await ipc.invoke("test_log", { text: "error=" + error });
  }
})();
SCRIPT

log="$work/page.log"
: >"$log"
page_said() { grep -q -e "^$1" -e '^error=' "$log"; }
page_failed() { if grep -q '^error=' "$log"; then cp "$log" "$artifacts/page.log"; fail "the page script failed: $(grep '^error=' "$log")"; fi; }
# <png> <x,y,w,h>: the part of a window capture a page element covers.
# <png> <x,y,w,h>: the screen under a page element (the web view fills the window).
shoot() {
  read_geometry
  IFS=, read -r cx cy cw ch <<<"$2"
  import -window root -crop "${cw}x${ch}+$((X + cx))+$((Y + cy))" +repage "$1" 2>/dev/null
}
# Distinct saturated colours of a PNG, as saturated_colours counts them in a window.
saturated_in() {
  convert "$1" -resize '96x54!' -depth 8 txt:- | awk -F'[(),]' '
    NR > 1 {
      r = $2 + 0; g = $3 + 0; b = $4 + 0
      hi = r; if (g > hi) hi = g; if (b > hi) hi = b
      lo = r; if (g < lo) lo = g; if (b < lo) lo = b
      if (hi - lo > 80) seen[int(r / 64) "," int(g / 64) "," int(b / 64)] = 1
    }
    END { n = 0; for (k in seen) n++; print n }'
}

step "a point with a PDF and an MP4 is opened in the project window"
start_host media VELMORA3_TEST_LOG="$log" VELMORA3_TEST_EVAL="$script"
find_window
# click_tile <file name>: a real click at the centre of the tile the page reports.
click_tile() {
  wait_until 90 page_said "tile=$1:" || fail "the tile of $1 did not show within 90 s: $(tr '\n' ' ' <"$log")"
  page_failed
  read_geometry
  IFS=, read -r tx ty tw th <<<"$(sed -n "s/^tile=$1://p" "$log")"
  xdotool mousemove $((X + tx + tw / 2)) $((Y + ty + th / 2)) click 1
}
click_tile report.pdf
wait_until 30 page_said 'pdf-rect=' || fail "the PDF viewer did not open within 90 s: $(tr '\n' ' ' <"$log")"
page_failed
grep -qx 'pdf-src=blob:…#toolbar=0&navpanes=0&view=FitH' "$log" || fail "the frame's address reads $(grep '^pdf-src=' "$log")"

step "the frame shows the PDF's page"
pdf_rect=$(sed -n 's/^pdf-rect=//p' "$log")
orange_share() {
  shoot "$artifacts/pdf-frame.png" "$pdf_rect" || { echo 0; return; }
  convert "$artifacts/pdf-frame.png" -fuzz 12% -fill black +opaque 'rgb(230,77,26)' -fill white -opaque 'rgb(230,77,26)' -format '%[fx:mean]' info:
}
page_shown() { awk -v share="$(orange_share)" 'BEGIN { exit !(share > 0.1) }'; }
wait_until 30 page_shown || fail "the PDF frame ($pdf_rect) is $(orange_share) orange after 30 s (see pdf-frame.png)"
echo "PDF frame at $pdf_rect: $(orange_share) of it the page's orange"
: >"$app_data/$media/go"

step "the MP4 plays"
click_tile pass.mp4
wait_until 60 page_said 'ready' || fail "the video did not play within 60 s: $(tr '\n' ' ' <"$log")"
page_failed
grep '^video-time=' "$log"
video_rect=$(sed -n 's/^video-rect=//p' "$log")
pattern_shown() { shoot "$artifacts/video-frame.png" "$video_rect" && (($(saturated_in "$artifacts/video-frame.png") >= 5)); }
wait_until 15 pattern_shown ||
  fail "the video shows $(saturated_in "$artifacts/video-frame.png") saturated colours, expected the test pattern's bars (see video-frame.png)"
read_geometry
import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$artifacts/video-window.png" 2>/dev/null || true
cp "$log" "$artifacts/page.log"
close_and_expect_exit media
echo "$test_name passed"
