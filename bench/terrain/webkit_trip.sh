#!/usr/bin/env bash
# The whole trip of a large source in the desktop web view (WebKitGTK under Xvfb, the real host
# built with the wizard's byte caps lifted): picked in the import wizard through its file input,
# posted to the import worker, stored by the project service, then the project opened in a fresh
# start of the program, which reads the source back and rebuilds the terrain. The web process's
# peak resident memory over each stage; a fresh home per source.
# Run: bench/terrain/webkit_trip.sh [text:<MB> | f32:<side> | f64:<side> ...]
set -euo pipefail

readonly test_name='webkit trip bench'
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
trip_build="$repo/build-trip"
cases=("$@")
[[ ${#cases[@]} -gt 0 ]] || cases=(text:128 text:192 text:256 text:384 f32:4000 f32:5000 f64:5000)

echo "building the pages with the caps lifted and a host around them in $trip_build"
node "$here/uncapped_page.mjs" "$trip_build/dist"
cmake -S "$repo" -B "$trip_build" -DVELMORA_DIST_DIR="$trip_build/dist" >"$trip_build.configure.log"
cmake --build "$trip_build" -j "${JOBS:-4}" --target velmora3-test-host >"$trip_build.log"

# shellcheck source=../../tests/desktop/desktop_lib.sh
source "$repo/tests/desktop/desktop_lib.sh"
# shellcheck source=../../tests/desktop/file_chooser_lib.sh
source "$repo/tests/desktop/file_chooser_lib.sh"
desktop_init "$trip_build/velmora3-test-host" "$repo/build/bench-artifacts/webkit-trip"
start_display

sampler=''
stop_sampler() { [[ -z $sampler ]] || kill "$sampler" 2>/dev/null || true; sampler=''; }
trap 'stop_sampler; cleanup' EXIT

# A page whose web process ended answers nothing more.
page_ended() { grep -q 'its web process ended' "$artifacts/$1.log" 2>/dev/null; }

# stage <import | open> <source>: one start of the program; sets `outcome` and `peak_mib`.
stage() {
  local name=$1 source=$2 log="$work/$1.log" peak="$work/$1.peak"
  : >"$log"
  echo 0 >"$peak"
  start_host "$name" VELMORA3_TEST_EVAL="$(echo "{"; cat "$here/webkit_page_helpers.js"; sed "s|__STAGE__|$name|" "$here/webkit_trip_page.js"; echo "}")" VELMORA3_TEST_LOG="$log"
  node "$here/rss_sampler.mjs" "$host_pid" WebKitWebProcess "$peak" &
  sampler=$!
  find_window
  if [[ $name == import ]]; then
    wait_until 120 grep -q -e '^choose=' -e '^outcome=' "$log" || fail "the wizard did not open: $(tr '\n' ' ' <"$log")"
    if grep -q '^choose=' "$log"; then
      IFS=, read -r button_x button_y <<<"$(sed -n 's/^choose=//p' "$log")"
      pick_in_chooser "$button_x" "$button_y" "$source"
    fi
  fi
  wait_until 1800 bash -c "grep -q '^done\$' '$log' || grep -q 'its web process ended' '$artifacts/$name.log'" || true
  stop_sampler
  outcome=$(sed -n 's/^outcome=//p' "$log")
  if page_ended "$name"; then outcome="failed: the web process ended ($(grep -o 'reason [0-9]*' "$artifacts/$name.log" | head -n1))"; fi
  [[ -n $outcome ]] || outcome='no answer within 30 min'
  peak_mib=$(( $(cat "$peak") / 1048576 ))
  stop_pid "$host_pid"
  host_pid=''
}

echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"
for asked in "${cases[@]}"; do
  make_home "home-${asked/:/-}"
  seed_project p-trip "Trip"
  source=$(node "$here/trip_sources.mjs" "$asked" "$work")
  megabytes=$(( $(stat -c %s "$source") / 1000000 ))
  stage import "$source"
  echo "$asked ($megabytes MB) import: $outcome; web process peak $peak_mib MiB"
  rm -f "$source"
  [[ $outcome == stored* ]] || continue
  stage open "$source"
  echo "$asked ($megabytes MB) opening: $outcome; web process peak $peak_mib MiB"
done
echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"
