#!/usr/bin/env bash
# Prints every benchmark's figures; none of them fails on time. Every bench/**/*.bench.mjs is found
# on its own; the older runners are listed below. BENCH=word runs only those whose name holds it;
# BENCH_RUNS=N gives every harness bench N runs (make test-bench runs them all once).
set -uo pipefail
cd "$(dirname "$0")/.."
# Tests and benches run their own stand-ins; the services the program would otherwise reach
# point at a closed loopback port, so nothing leaves this machine.
# shellcheck source=../tools/harness/environment.sh
source tools/harness/environment.sh
harness_offline_services
build_dir=$(realpath -m "${1:-build}")
filter=${BENCH:-}
failed=()
export VELMORA3_BIN="$build_dir/velmora3-test-host"

# bench <name> <command...>: runs it unless a filter leaves it out; a failure is named at the end.
bench() {
  local name=$1
  shift
  [[ -z $filter || $name == *"$filter"* ]] || return 0
  echo "== $name"
  "$@" || failed+=("$name")
}

native_time=0.2
[[ ${BENCH_RUNS:-} == 1 ]] && native_time=0.01
for binary in "$build_dir"/bench/native/*_bench; do
  [ -x "$binary" ] || continue
  bench "$(basename "$binary")" "$binary" --benchmark_min_time="$native_time"
done
while IFS= read -r file; do
  bench "${file#bench/}" node --expose-gc "$file"
done < <(find bench -name '*.bench.mjs' -not -path '*/node_modules/*' | sort)
# start-up
bench "startup/desktop_startup.mjs" node bench/startup/desktop_startup.mjs
bench "startup/serve_startup.mjs" node bench/startup/serve_startup.mjs
bench "startup/desktop_startup_profile.mjs" node bench/startup/desktop_startup_profile.mjs
# bridge round trip
bench "bridge/greet_latency_serve.mjs" node bench/bridge/greet_latency_serve.mjs
bench "bridge/greet_latency_desktop.mjs" node bench/bridge/greet_latency_desktop.mjs
bench "bridge/byte_reply_serve.mjs" node bench/bridge/byte_reply_serve.mjs
bench "bridge/byte_reply_desktop.mjs" node bench/bridge/byte_reply_desktop.mjs
bench "bridge/frame_post_memory.mjs" node bench/bridge/frame_post_memory.mjs
bench "bridge/frame_post_memory_desktop.mjs" node bench/bridge/frame_post_memory_desktop.mjs
for script in bench/page/*.mjs; do
  [ -f "$script" ] && bench "${script#bench/}" node "$script"
done
# exports
bench "export/write_export_throughput.mjs" node bench/export/write_export_throughput.mjs
bench "export/write_export_throughput_desktop.mjs" node bench/export/write_export_throughput_desktop.mjs
# bathymetry parse against a plain reader
bench "gebco/compare_parse.sh" bench/gebco/compare_parse.sh "$build_dir"
# project data
bench "data/poi_statements.mjs" node bench/data/poi_statements.mjs
bench "data/project_load.mjs" node bench/data/project_load.mjs
bench "data/project_load_desktop.mjs" node bench/data/project_load_desktop.mjs
bench "data/coverage_query.mjs" node bench/data/coverage_query.mjs
# home list and search
bench "home/home_list.mjs" node bench/home/home_list.mjs
bench "home/globe_frames.mjs" node bench/home/globe_frames.mjs
# terrain readers, tiler and memory ceiling
bench "terrain/tiler_one_worker.mjs" node --expose-gc bench/terrain/tiler_one_worker.mjs
bench "terrain/tiler_parallel.mjs" node bench/terrain/tiler_parallel.mjs
bench "terrain/chromium_ceiling.mjs" node bench/terrain/chromium_ceiling.mjs
bench "terrain/wizard_pick.mjs" node bench/terrain/wizard_pick.mjs
bench "terrain/wizard_trip.mjs" node bench/terrain/wizard_trip.mjs
# cockpit simulator worst frame
bench "simulation/cockpit_frame.mjs" node bench/simulation/cockpit_frame.mjs
# NMEA parse rate and live telemetry load
bench "fleet/parse_rate.mjs" node bench/fleet/parse_rate.mjs
bench "fleet/live_load.mjs" node bench/fleet/live_load.mjs

# terrain look and measurements
bench "terrain_look/measure_and_range.mjs" node bench/terrain_look/measure_and_range.mjs
bench "terrain_look/frame_time_chromium.mjs" node bench/terrain_look/frame_time_chromium.mjs 3 40
bench "terrain_look/frame_time_desktop.sh" bench/terrain_look/frame_time_desktop.sh "$build_dir" 3 40
# surrounding seabed blend
bench "terrain_context/blend_figures.mjs" node bench/terrain_context/blend_figures.mjs
# scene, sea and overlays
bench "scene/scene_figures.mjs" taskset -c 0-3 node bench/scene/scene_figures.mjs
bench "scene/hover_picks.mjs" node bench/scene/hover_picks.mjs
bench "scene/terrain_lod_sweep.mjs" node --expose-gc bench/scene/terrain_lod_sweep.mjs
for what in frames sweep memory; do bench "scene/terrain_layer_figures.mjs $what" taskset -c 0-3 node bench/scene/terrain_layer_figures.mjs "$what"; done
bench "scene/context_figures.mjs" node bench/scene/context_figures.mjs
bench "scene/overlay_figures.mjs" node bench/scene/overlay_figures.mjs
bench "sea/sea_pairs.mjs" node bench/sea/sea_pairs.mjs
# project window: opening, selection, occlusion and readout
bench "viewer/opening.mjs" taskset -c 0-3 node bench/viewer/opening.mjs
bench "viewer/occlusion.mjs" node bench/viewer/occlusion.mjs
bench "viewer/choosing.mjs" node bench/viewer/choosing.mjs
bench "viewer/readout_figures.mjs" taskset -c 0-3 node bench/viewer/readout_figures.mjs

if ((${#failed[@]})); then
  echo "Benches that failed: ${failed[*]}" >&2
  exit 1
fi
