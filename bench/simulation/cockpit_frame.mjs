// The cockpit's worst frame: a stalled frame flown as 0.25 s (five sub-steps) with the autopilot on
// a survey route, currents with tide and a tether, over a 4000 x 4000 terrain through the real
// sampleTerrainHeight; beside it, in the same run and alternating, the same number of bare
// sampleTerrainHeight calls on the points the vehicle flies over. Run: node bench/simulation/cockpit_frame.mjs
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { importLibrary } from '../../tools/harness/libraryBuild.mjs';
import { alternate } from '../lib/alternate.mjs';
import { benchRuns } from '../lib/args.mjs';
import { announceBaseline, reportSamples } from '../lib/bench.mjs';

announceBaseline('5 bare sampleTerrainHeight calls a sub-step on the points flown over');

const here = path.dirname(fileURLToPath(import.meta.url));
const { CockpitSimulator, lawnmowerLines, defaultSimulationSettings, vehicleClassPresets, sampleTerrainHeight } = await importLibrary(
  path.join(here, 'bench_entry.ts'),
);

// 4000 x 4000 nodes 25 m apart (100 km a side), turned slightly as a frame far from its origin is,
// rows from the south; a seabed of ridges and valleys about 200 m deep.
const N = 4000;
const elevations = new Float32Array(N * N);
for (let r = 0; r < N; r++) {
  for (let c = 0; c < N; c++) elevations[r * N + c] = -200 + 40 * Math.sin(c / 37) * Math.cos(r / 53) + 0.002 * c;
}
const grid = {
  width: N,
  height: N,
  elevations,
  originX: -50_000,
  originZ: 50_000,
  stepColX: 25,
  stepColZ: 0.2,
  stepRowX: -0.2,
  stepRowZ: -25,
};
const sondeur = (x, z) => sampleTerrainHeight(grid, x, z);

const FRAMES = 4000;
const STALLED_MS = 1000;

// Flying the survey with the cable mostly slack, or pressed against a cable too short to reach
// the first line, so the tether pulls the vehicle back in every sub-step.
function newSimulator(cable) {
  const sim = new CockpitSimulator({ x: 0, y: -150, z: 0, cap: 30 }, sondeur, {
    engin: vehicleClassPresets.observation.parametres,
    courants: {
      ...defaultSimulationSettings.courants,
      actif: true,
      maree: { ...defaultSimulationSettings.courants.maree, actif: true },
    },
    ombilical: { x: 0, y: -120, z: 0, longueur: cable },
    altitudeCroisiere: 5,
  });
  sim.viserRoute(lawnmowerLines({ centreX: 0, centreZ: 0, largeur: 200, longueur: 300, espacement: 40, orientation: 20 }));
  sim.piloterAuto(true);
  sim.avancerJusqua(0);
  return sim;
}
const SCENARIOS = [
  { name: 'survey flown, cable mostly slack', cable: 205 },
  { name: 'held at the end of the cable', cable: 120 },
];

// The points the vehicle flies over, five per frame, for the baseline.
const probe = newSimulator(SCENARIOS[0].cable);
const points = new Float64Array(FRAMES * 5 * 2);
for (let f = 0, i = 0; f < FRAMES; f++) {
  for (let s = 1; s <= 5; s++) {
    probe.avancerJusqua(f * STALLED_MS + s * 50);
    points[i++] = probe.x;
    points[i++] = probe.z;
  }
}

let sink = 0;
function frames(cable) {
  const sim = newSimulator(cable);
  const started = process.hrtime.bigint();
  for (let f = 1; f <= FRAMES; f++) sim.avancerJusqua(f * STALLED_MS);
  const ns = Number(process.hrtime.bigint() - started);
  sink += sim.x;
  return ns / FRAMES;
}
function bareCalls() {
  const started = process.hrtime.bigint();
  for (let i = 0; i < points.length; i += 2) sink += sampleTerrainHeight(grid, points[i], points[i + 1]) ?? 0;
  return Number(process.hrtime.bigint() - started) / FRAMES;
}

const runs = [...SCENARIOS.map((s) => ({ name: s.name, run: () => frames(s.cable) })), {
  name: 'baseline: 5 bare sampleTerrainHeight calls',
  run: bareCalls,
}];
await alternate(runs, 5, (r) => r.run());
// Each round in a turned order.
const ROUNDS = benchRuns(undefined, 31);
const samples = await alternate(runs, ROUNDS, (r) => r.run() / 1000);

console.log(`node ${process.version}; ${ROUNDS} alternating rounds of ${FRAMES} stalled frames, 0.25 s each in five sub-steps,`);
console.log('autopilot on a survey route, currents with tide, tether, seabed from a 4000 x 4000 terrain');
for (const [i, scenario] of SCENARIOS.entries()) {
  const sim = newSimulator(scenario.cable);
  let taut = 0;
  for (let f = 1; f <= FRAMES; f++) {
    sim.avancerJusqua(f * STALLED_MS);
    if (sim.ombilicalTendu) taut++;
  }
  console.log(`  ${scenario.name}: waypoint ${sim.indexRoute + 1} of ${sim.route.length}${sim.atteinte ? ' reached' : ''}, cable taut in ${taut} of ${FRAMES} frames`);
  void i;
}
reportSamples({
  bench: 'cockpit simulator, stalled frame',
  figures: [{ figure: 'a frame (0.25 s in five sub-steps)', unit: 'µs', baseline: runs.at(-1).name, samples }],
});
console.log('  goal: within 3× of the baseline, and under 100 µs a frame');
if (Number.isNaN(sink)) console.log('');
