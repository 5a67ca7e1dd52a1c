// The vehicle pass with 20 vehicles (full 500-point trails, routes, labels, providers at 10 Hz) on
// a 4000 × 4000 terrain, in Node: the pass's own main-thread time per frame, the shared cone tick
// for 20 cameras (80 rays) on the sight meshes against the same rays on the drawn meshes, and the
// heap over an hour of 10 Hz telemetry run compressed. Runs alternate.
// node --expose-gc bench/scene/vehicle_pass.mjs [runs]
import { JSDOM } from 'jsdom';
import { importModules } from '../../tools/harness/libraryBuild.mjs';
import { sideOrder } from '../lib/alternate.mjs';
import { benchRuns } from '../lib/args.mjs';
import { announceBaseline, reportSamples } from '../lib/bench.mjs';
import { spread } from '../lib/report.mjs';
import { median } from '../lib/stats.mjs';

announceBaseline('the same cone rays cast on the drawn meshes (the pass\'s frame time and heap stand alone)');

const dom = new JSDOM('<!doctype html><html><body></body></html>', { url: 'http://localhost/' });
for (const key of ['window', 'document', 'navigator', 'localStorage', 'HTMLElement', 'getComputedStyle']) {
  if (!(key in globalThis)) Object.defineProperty(globalThis, key, { value: key === 'window' ? dom.window : dom.window[key], configurable: true });
}
dom.window.matchMedia ??= () => ({ matches: false, addEventListener() {}, removeEventListener() {} });

const runs = benchRuns(process.argv[2], 3);
// The page's modules built together, three.js left to Node so the bench's own import shares it.
const modules = await importModules([
  '/bench/terrain/benchGrid.ts',
  '/web/terrain/tiler/tileElevationGrid.ts',
  '/web/scene/terrain/terrainLayers.ts',
  '/web/scene/sea/index.ts',
  '/web/scene/grid/index.ts',
  '/web/scene/features/vehicles/SceneVehicles.ts',
  '/web/scene/vehicles/VehicleFleetLayer.ts',
  '/web/scene/models/ModelAssetCache.ts',
  '/web/scene/terrain/framing.ts',
], { external: ['three'] });
const load = async (path) => modules[path];
const THREE = await import('three');
const { seamountGrid } = await load('/bench/terrain/benchGrid.ts');
const { tileElevationGrid } = await load('/web/terrain/tiler/tileElevationGrid.ts');
const { TerrainLayers } = await load('/web/scene/terrain/terrainLayers.ts');
const { createSeaVolume, createDepthScaleRuler } = await load('/web/scene/sea/index.ts');
const { DropLines } = await load('/web/scene/grid/index.ts');
const { SceneVehicles } = await load('/web/scene/features/vehicles/SceneVehicles.ts');
const { VehicleFleetLayer } = await load('/web/scene/vehicles/VehicleFleetLayer.ts');
const { ModelAssetCache } = await load('/web/scene/models/ModelAssetCache.ts');
const { fitBox } = await load('/web/scene/terrain/framing.ts');

let meta = null;
const chunks = [];
tileElevationGrid(seamountGrid(4000), undefined, { meta: (m) => (meta = m), chunk: (c) => chunks.push(c) });
const layers = new TerrainLayers({ scene: new THREE.Scene(), createSea: createSeaVolume, createRuler: createDepthScaleRuler, requestWarmUp() {}, now: () => performance.now() });
const origin = { lon: meta.bounds?.west ?? -27.5, lat: meta.bounds?.south ?? 38.2, elevation: 0 };
layers.add('t', { ...meta, chunks }, origin);
const layer = layers.layers.get('t');
const box = layers.sceneBox();
const centre = box.getCenter(new THREE.Vector3());
const camera = new THREE.PerspectiveCamera(50, 1280 / 720, 0.5, 1e7);
const fit = fitBox(box, { fovDeg: 50, aspect: 1280 / 720, width: 1280, height: 720, occlusion: { gauche: 0, droite: 0, haut: 0 } });
camera.position.copy(fit.position);
camera.lookAt(fit.centre);
camera.updateMatrixWorld();
layers.updateLod(1, camera, 720);
for (const entry of layer.entries) layers.maillageDeVisee(entry);
layers.buildRayTrees(Infinity);

const N = 20;
const clock = { now: 0 };
function build(sight) {
  const fleet = new VehicleFleetLayer({ cache: new ModelAssetCache(), readResource: () => Promise.reject(new Error('bench')), warn() {} });
  const v = new SceneVehicles({
    scene: new THREE.Scene(),
    camera,
    controls: { enabled: true, target: fit.centre.clone(), update() {} },
    fleet,
    cones: () => null,
    dropLines: new DropLines(),
    raycaster: new THREE.Raycaster(),
    repere: (id) => (id === 't' ? { projector: layer.projector, exaggeration: 1, layer } : null),
    sonderRelief: (x, z) => layers.sonderRelief(x, z),
    sightMeshes: () => (sight ? layer.entries.map((e) => layers.maillageDeVisee(e)) : layer.entries.map((e) => e.mesh)),
    view: () => ({ width: 1280, height: 720, offset: { x: 0, y: 0 } }),
    cockpitChanged() {},
    wallClock: () => clock.now,
    log: (line, e) => console.error(line, e),
  });
  for (let i = 0; i < N; i++) {
    const id = `v${i}`;
    v.addVehicleRenderEntry(id, i % 4 === 0 ? 'vessel' : 'rov');
    v.setVehicleLayer(id, 't');
    const cx = centre.x + (i - N / 2) * 150;
    const cz = centre.z;
    // A new state every 100 ms of the clock, as a 10 Hz telemetry source gives.
    v.setVehicleStateProvider(id, () => {
      const t = Math.floor(clock.now / 100) * 100;
      const a = (t / 60_000) * 2 * Math.PI + i;
      const x = cx + 400 * Math.cos(a);
      const z = cz + 400 * Math.sin(a);
      const g = layer.projector.toGeodetic(x, -z, 0);
      return { vehicleId: id, timestamp: t, positionTimestamp: t, lat: g.lat, lon: g.lon, depth: i % 4 === 0 ? 0 : 300, hasDepth: true, headingDeg: (a * 57.3) % 360, pitchDeg: 0, rollDeg: 0, speedKn: 2, source: 'GGA' };
    });
    v.setSimulatorRoute(id, Array.from({ length: 50 }, (_, k) => ({ x: cx + 400 * Math.cos(k / 8), y: -300, z: cz + 400 * Math.sin(k / 8) })), true);
    v.setVehicleCameraConfigProvider(id, () => ({
      optics: { focalLengthMm: 4, sensorWidthMm: 6, sensorHeightMm: 4.5, portType: 'flat', waterRefractiveIndex: 1.34 },
      mount: { x: 0, y: 0, z: -1, headingDeg: 0, pitchDeg: -60, rollDeg: 0 },
      fovConeVisible: true,
    }));
  }
  return v;
}

const sightSide = build(true);
const drawnSide = build(false);
// Fill the trails: 500 points at 500 ms.
for (let k = 0; k < 520; k++) {
  clock.now += 500;
  sightSide.runPass(clock.now, 0.016);
  drawnSide.runPass(clock.now, 0.016);
}

const mmm = (v) => spread(v, 3);

function passTimes(v, frames) {
  const times = [];
  for (let f = 0; f < frames; f++) {
    clock.now += 16;
    v.lastFovComputeAtMs = clock.now; // no cone tick in these frames
    const s = performance.now();
    v.runPass(clock.now, 0.016);
    times.push(performance.now() - s);
  }
  return median(times);
}
function tickTimes(v, ticks) {
  const times = [];
  for (let k = 0; k < ticks; k++) {
    clock.now += 200;
    v.lastFovComputeAtMs = -Infinity;
    const s = performance.now();
    v.runPass(clock.now, 0.016);
    const withTick = performance.now() - s;
    v.lastFovComputeAtMs = clock.now + 1e9;
    const s2 = performance.now();
    v.runPass(clock.now, 0.016);
    times.push(withTick - (performance.now() - s2));
  }
  return median(times);
}

const pass = [];
const sightTick = [];
const drawnTick = [];
for (let r = 0; r < runs; r++) {
  pass.push(passTimes(sightSide, 300));
  const ticks = { sight: () => sightTick.push(tickTimes(sightSide, 50)), drawn: () => drawnTick.push(tickTimes(drawnSide, 50)) };
  for (const side of sideOrder(['sight', 'drawn'], r)) ticks[side]();
}
console.log(`${N} vehicles, full trails, routes of 50 points, labels; ms, min / median / max of ${runs} runs`);
console.log(`  pass per frame (no cone tick), median     ${mmm(pass)}`);
reportSamples({
  bench: 'vehicle pass',
  figures: [{ figure: 'cone tick, 80 rays', baseline: 'drawn meshes', samples: { 'sight meshes': sightTick, 'drawn meshes': drawnTick } }],
});

if (globalThis.gc) {
  gc();
  const before = process.memoryUsage().heapUsed;
  // An hour at 10 Hz: 36,000 frames 100 ms apart.
  for (let k = 0; k < 36_000; k++) {
    clock.now += 100;
    sightSide.runPass(clock.now, 0.1);
  }
  gc();
  const after = process.memoryUsage().heapUsed;
  console.log(`  heap after an hour of 10 Hz telemetry: ${((after - before) / 1e6).toFixed(2)} MB change (after gc)`);
} else {
  console.log('  (run with --expose-gc for the heap figure)');
}
