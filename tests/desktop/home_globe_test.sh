#!/usr/bin/env bash
# The home globe in the real desktop web view: the map stand-in's tiles on the globe, WebKit's own
# online state, and "Locate me" answered through the host by the geolocation stand-in.
# A second run in a network namespace of its own (loopback only, no route) shows that WebKit's
# online state follows GLib's network monitor: the page says offline and Locate me says so.
# Usage: home_globe_test.sh <velmora3-test-host> <artifacts dir>
set -euo pipefail

readonly test_name='home globe test'
# shellcheck source=desktop_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/desktop_lib.sh"
desktop_init "$@"
readonly peers="$(dirname "${BASH_SOURCE[0]}")/../peers"

wms_pid='' geo_pid=''
stop_peers() {
  stop_pid "$wms_pid"
  stop_pid "$geo_pid"
  cleanup
}
trap stop_peers EXIT

# start_peer <script> <name>: its ready line in $work/<name>.json
start_peer() {
  python3 "$peers/$1" --cert-dir "$work/$2" >"$work/$2.json" 2>"$artifacts/$2.log" &
  local pid=$!
  wait_until 30 test -s "$work/$2.json" || fail "the $2 stand-in did not start (see $2.log)"
  echo "$pid"
}
port_of() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["port"])' "$work/$1.json"; }

# What both page scripts use: the bridge's log, a poll, and the dock's buttons by their text.
read -r -d '' page_helpers <<'EOF' || true
  const ipc = window.__VELMORA_IPC__;
  const log = (text) => ipc.invoke("test_log", { text });
  const until = (test, ms) => new Promise((resolve) => {
    const end = Date.now() + ms;
    const poll = () => (test() || Date.now() > end ? resolve(test()) : setTimeout(poll, 50));
    poll();
  });
  const button = (text) => [...document.querySelectorAll(".home-dock button")].find((b) => b.textContent === text);
EOF

read -r -d '' globe_steps <<'EOF' || true
  // Every uncaught error and console.error of the page from here on, reported at the end.
  const errors = [];
  window.addEventListener("error", (event) => errors.push("uncaught: " + event.message));
  window.addEventListener("unhandledrejection", (event) => errors.push("uncaught: " + event.reason));
  const logError = console.error.bind(console);
  console.error = (...args) => {
    errors.push("console.error: " + args.map(String).join(" "));
    logError(...args);
  };
  try {
    const ready = await until(() => button("Draw an area") && !button("Draw an area").disabled, 30000);
    await log("globe=" + (ready ? "ready" : "missing") + " online=" + navigator.onLine);
    button("Locate me").click();
    await until(() => button("Locating…"), 2000);
    await until(() => button("Locate me") && !document.querySelector(".home-dock-ligne[role=status]"), 15000);
    const line = document.querySelector(".home-dock-ligne[role=status]");
    await log("located=" + (line ? line.textContent : "yes"));
    // Room for the engine's late loads (its tables) to fail before the page reports.
    await new Promise((resolve) => setTimeout(resolve, 2000));
    await log("errors=" + (errors.length > 0 ? errors.join(" | ") : "none"));
  } catch (error) {
    await log("error=" + error);
  }
EOF

read -r -d '' offline_steps <<'EOF' || true
  try {
    const ready = await until(() => button("Locate me") && !button("Locate me").disabled, 30000);
    await log("dock=" + (ready ? "ready" : "missing") + " online=" + navigator.onLine);
    button("Locate me").click();
    const line = await until(() => document.querySelector(".home-dock-ligne[role=status]"), 10000);
    await log("located=" + (line ? line.textContent : "no answer"));
  } catch (error) {
    await log("error=" + error);
  }
EOF

page_script() { printf '(async () => {\n%s\n%s\n})();\n' "$page_helpers" "$1"; }
globe_script=$(page_script "$globe_steps")
offline_script=$(page_script "$offline_steps")

start_display
make_home home
wms_pid=$(start_peer gebco_wms/wms_standin.py wms)
geo_pid=$(start_peer geolocation/geolocation_standin.py geolocation)
cat "$work/wms/ca.pem" "$work/geolocation/ca.pem" >"$work/ca.pem"
log="$work/globe-page.log"
: >"$log"

step "the globe shows the map stand-in's tiles and Locate me asks through the host"
start_host globe VELMORA3_TEST_EVAL="$globe_script" VELMORA3_TEST_LOG="$log" \
  VELMORA3_EXTRA_CA_BUNDLE="$work/ca.pem" no_proxy=127.0.0.1 NO_PROXY=127.0.0.1 \
  VELMORA3_GEBCO_WMS_URL="https://127.0.0.1:$(port_of wms)/mapserv" \
  VELMORA3_GEOLOCATION_URL="https://127.0.0.1:$(port_of geolocation)/"
find_window
wait_until 40 grep -q -e '^globe=' -e '^error=' "$log" || fail "the page did not report its globe within 40 s"
log_has "$log" "globe=ready online=true" || fail "the globe reported $(grep -e '^globe=' -e '^error=' "$log")"
wait_until 60 test -s "$work/wms/requests.log" || fail "the globe asked the map stand-in for no tile within 60 s"
wait_until 20 grep -q -e '^located=' -e '^error=' "$log" || fail "Locate me did not finish within 20 s"
log_has "$log" "located=yes" || fail "Locate me reported $(grep -e '^located=' -e '^error=' "$log")"
wait_until 20 grep -q -e '^errors=' -e '^error=' "$log" || fail "the page did not report its errors within 20 s"
log_has "$log" "errors=none" || fail "the home page reported $(grep -e '^errors=' -e '^error=' "$log")"
grep -q '"path": "/"' <(python3 -c 'import json,ssl,sys,urllib.request
ctx = ssl.create_default_context(cafile=sys.argv[2])
print(urllib.request.urlopen(sys.argv[1], context=ctx).read().decode())' \
  "https://127.0.0.1:$(port_of geolocation)/control/requests" "$work/geolocation/ca.pem") ||
  fail "the geolocation stand-in saw no lookup"

# The picture (home-globe.png unless named) is taken once the globe covers the spot two thirds
# across and down the window: the stand-in's tiles online, the built-in imagery offline.
globe_drawn() {
  local shot="$artifacts/${1:-home-globe}.png" under background
  import -window "$window_id" "$shot" 2>/dev/null || return 1
  under=$(convert "$shot" -format "%[pixel:p{$((WIDTH * 2 / 3)),$((HEIGHT * 2 / 3))}]" info:)
  background=$(convert "$shot" -format "%[pixel:p{$((WIDTH - 4)),$((HEIGHT / 2))}]" info:)
  [[ $under != "$background" ]]
}
read_geometry
wait_until 30 globe_drawn || fail "the globe's imagery did not appear within 30 s"

close_and_expect_exit globe

step "without a network route WebKit reports offline and Locate me says so"
command -v unshare >/dev/null || fail "unshare is not installed"
offline_log="$work/offline-page.log"
: >"$offline_log"
run_name=offline
env VELMORA3_TEST_EVAL="$offline_script" VELMORA3_TEST_LOG="$offline_log" \
  unshare --map-root-user --net "$host" >"$artifacts/offline.log" 2>&1 &
host_pid=$!
find_window
wait_until 40 grep -q -e '^located=' -e '^error=' "$offline_log" || fail "the offline page did not report within 40 s"
log_has "$offline_log" "dock=ready online=false" || fail "offline: the page reported $(grep -e '^dock=' -e '^error=' "$offline_log")"
log_has "$offline_log" "located=Couldn't find your location: you're offline." ||
  fail "offline: Locate me reported $(grep -e '^located=' -e '^error=' "$offline_log")"
read_geometry
wait_until 30 globe_drawn home-offline || fail "offline: the globe's built-in imagery did not appear within 30 s"
close_and_expect_exit offline
echo "$test_name passed"
