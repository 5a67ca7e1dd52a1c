#!/usr/bin/env bash
# Prints every benchmark's figures; none of them fails on time.
set -uo pipefail
cd "$(dirname "$0")/.."
# Tests and benches run their own stand-ins; the services the program would otherwise reach
# point at a closed loopback port, so nothing leaves this machine.
# shellcheck source=../tools/harness/environment.sh
source tools/harness/environment.sh
harness_offline_services
build_dir=${1:-build}
for bench in "$build_dir"/bench/native/*_bench; do
  [ -x "$bench" ] || continue
  echo "== $(basename "$bench")"
  "$bench" --benchmark_min_time=0.2
done
echo "== start-up"
bench/startup/desktop_startup.sh "$build_dir"
VELMORA3_BIN="$PWD/$build_dir/velmora3-test-host" node bench/startup/serve_startup.mjs
echo "== bridge round trip"
VELMORA3_BIN="$PWD/$build_dir/velmora3-test-host" node bench/bridge/greet_latency_serve.mjs
bench/bridge/greet_latency_desktop.sh "$build_dir"
VELMORA3_BIN="$PWD/$build_dir/velmora3-test-host" node bench/bridge/byte_reply_serve.mjs
VELMORA3_BIN="$PWD/$build_dir/velmora3-test-host" node bench/bridge/byte_reply_desktop.mjs
VELMORA3_BIN="$PWD/$build_dir/velmora3-test-host" node bench/bridge/frame_post_memory.mjs
VELMORA3_BIN="$PWD/$build_dir/velmora3-test-host" node bench/bridge/frame_post_memory_desktop.mjs
for script in bench/page/*.mjs; do
  [ -f "$script" ] || continue
  echo "== $(basename "$script")"
  node "$script"
done
export VELMORA3_BIN="$PWD/$build_dir/velmora3-test-host"
echo "== exports"
node bench/export/write_export_throughput.mjs
bench/export/write_export_throughput_desktop.sh "$build_dir"
echo "== bathymetry parse against a plain reader"
bench/gebco/compare_parse.sh "$build_dir"
echo "== project data"
node bench/data/poi_statements.mjs
node bench/data/project_load.mjs
node bench/data/project_load_desktop.mjs
node bench/data/coverage_query.mjs
echo "== home list and search"
node bench/home/home_list.mjs
node bench/home/globe_frames.mjs
echo "== terrain readers, tiler and memory ceiling"
node --expose-gc bench/terrain/readers_vs_gdal.mjs
node --expose-gc bench/terrain/tiler_one_worker.mjs
node bench/terrain/tiler_parallel.mjs
node bench/terrain/chromium_ceiling.mjs
node bench/terrain/wizard_pick.mjs
node bench/terrain/wizard_trip.mjs
echo "== cockpit simulator worst frame"
node bench/simulation/cockpit_frame.mjs
echo "== NMEA parse rate and live telemetry load"
node bench/fleet/parse_rate.mjs
node bench/fleet/live_load.mjs
echo "== dive exports against a bare writer"
node bench/dives/dive_export.bench.mjs
echo "== terrain look and measurements"
node bench/terrain_look/measure_and_range.mjs
node bench/terrain_look/frame_time_chromium.mjs 3 40
bench/terrain_look/frame_time_desktop.sh "$build_dir" 3 40
echo "== surrounding seabed blend"
node bench/terrain_context/blend_figures.mjs
echo "== scene, sea and overlays"
taskset -c 0-3 node bench/scene/scene_figures.mjs
node bench/scene/hover_picks.mjs
node --expose-gc bench/scene/terrain_lod_sweep.mjs
for what in frames sweep memory; do taskset -c 0-3 node bench/scene/terrain_layer_figures.mjs "$what"; done
node bench/scene/context_figures.mjs
node bench/scene/overlay_figures.mjs
node bench/sea/sea_pairs.mjs
echo "== project window: opening, selection, occlusion and readout"
taskset -c 0-3 node bench/viewer/opening.mjs
node bench/viewer/occlusion.mjs
node bench/viewer/choosing.mjs
taskset -c 0-3 node bench/viewer/readout_figures.mjs
