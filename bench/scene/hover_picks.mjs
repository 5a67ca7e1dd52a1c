// Hover picks over a 4000 × 4000 terrain at exaggeration 4: the pointer's squeezed ray through
// the layer's chunk grid and ray trees, against three's own ray test on every chunk mesh with
// the same squeezed ray, over the same pointer positions, runs alternating. In Node: both are
// CPU ray tests, the same V8 as the page's. Also the first pick after a large level change,
// before any ray tree of the new levels is built.
// node bench/scene/hover_picks.mjs [runs] [positions]
import { JSDOM } from 'jsdom';
import { importModules } from '../../tools/harness/libraryBuild.mjs';
import { sideOrder } from '../lib/alternate.mjs';
import { benchRuns } from '../lib/args.mjs';
import { spread } from '../lib/report.mjs';
import { median, quantile } from '../lib/stats.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('three\'s own ray test on every chunk mesh with the same squeezed ray, in the same Node process');

const dom = new JSDOM('<!doctype html><html><body></body></html>', { url: 'http://localhost/' });
for (const key of ['window', 'document', 'navigator', 'localStorage', 'HTMLElement', 'getComputedStyle']) {
  if (!(key in globalThis)) Object.defineProperty(globalThis, key, { value: key === 'window' ? dom.window : dom.window[key], configurable: true });
}
dom.window.matchMedia ??= () => ({ matches: false, addEventListener() {}, removeEventListener() {} });

const runs = benchRuns(process.argv[2], 3);
const positions = Number(process.argv[3] ?? 1000);
// The page's modules built together, three.js left to Node so the bench's own import shares it.
const modules = await importModules([
  '/bench/terrain/benchGrid.ts',
  '/web/terrain/tiler/tileElevationGrid.ts',
  '/web/scene/terrain/terrainLayers.ts',
  '/web/scene/sea/index.ts',
  '/web/scene/pointer/terrainRays.ts',
  '/web/scene/pointer/terrainTargets.ts',
], { external: ['three'] });
const load = async (path) => modules[path];
const THREE = await import('three');
const { seamountGrid } = await load('/bench/terrain/benchGrid.ts');
const { tileElevationGrid } = await load('/web/terrain/tiler/tileElevationGrid.ts');
const { TerrainLayers } = await load('/web/scene/terrain/terrainLayers.ts');
const { createSeaVolume, createDepthScaleRuler } = await load('/web/scene/sea/index.ts');
const { nearestHit, toucherRelief } = await load('/web/scene/pointer/terrainRays.ts');
const { terrainTargets } = await load('/web/scene/pointer/terrainTargets.ts');

const E = 4;
let meta = null;
const chunks = [];
tileElevationGrid(seamountGrid(4000), undefined, { meta: (m) => (meta = m), chunk: (c) => chunks.push(c) });
const layers = new TerrainLayers({
  scene: new THREE.Scene(),
  createSea: createSeaVolume,
  createRuler: createDepthScaleRuler,
  requestWarmUp() {},
  now: () => performance.now(),
});
layers.add('t', { ...meta, chunks });
layers.setExaggeration('t', E);
const box = layers.sceneBox();
const centre = box.getCenter(new THREE.Vector3());
const size = box.getSize(new THREE.Vector3());
const W = 1280;
const H = 720;
const camera = new THREE.PerspectiveCamera(50, W / H, 0.5, 1e7);
const seabed = (x, z) => layers.sonderRelief(x, z);

// Poses in drawn coordinates: top-down, oblique at about 2 km, grazing 50 m above the drawn seabed.
const poses = {
  'top-down': () => [new THREE.Vector3(centre.x, 1.2 * Math.max(size.x, size.z), centre.z + 1), new THREE.Vector3(centre.x, centre.y * E, centre.z)],
  oblique: () => {
    const t = new THREE.Vector3(centre.x, (seabed(centre.x, centre.z) ?? centre.y) * E, centre.z);
    return [t.clone().add(new THREE.Vector3(1200, 1400, 1000)), t];
  },
  'grazing 50 m': () => {
    const x = centre.x - 0.3 * size.x;
    const z = centre.z + 0.3 * size.z;
    const y = (seabed(x, z) ?? centre.y) * E + 50;
    return [new THREE.Vector3(x, y, z), new THREE.Vector3(centre.x, (seabed(centre.x, centre.z) ?? centre.y) * E, centre.z)];
  },
};

function place(name) {
  const [position, target] = poses[name]();
  camera.position.copy(position);
  camera.lookAt(target);
  camera.updateMatrixWorld();
  layers.lastLodRun = 0;
  layers.updateLod(1, camera, H);
}

let seed = 11;
const rnd = () => ((seed = (seed * 16807) % 2147483647) / 2147483647);
const pointer = Array.from({ length: positions }, () => new THREE.Vector2(rnd() * 2 - 1, rnd() * 2 - 1));
const raycaster = new THREE.Raycaster();
const meshes = () => layers.layers.get('t').entries.map((e) => e.mesh);

const ours = () => nearestHit(raycaster, terrainTargets(layers), camera.position);
const stock = () => {
  const list = meshes();
  return toucherRelief(
    raycaster,
    (r) => {
      const hits = [];
      for (const m of list) THREE.Mesh.prototype.raycast.call(m, r, hits);
      let best = null;
      for (const h of hits) if (!best || h.distance < best.distance) best = h;
      return best;
    },
    E,
  );
};
const quantiles = (fn) => {
  const times = pointer.map((p) => {
    raycaster.setFromCamera(p, camera);
    const s = performance.now();
    fn();
    return performance.now() - s;
  });
  return { p50: quantile(times, 0.5), p95: quantile(times, 0.95) };
};
const mmm = (v) => spread(v, 3);

console.log(`${chunks.length} chunks, exaggeration ${E}, ${positions} pointer positions, ${runs} runs; ms, min / median / max`);
for (const name of Object.keys(poses)) {
  place(name);
  layers.buildRayTrees(Infinity);
  // Same answers first.
  for (const p of pointer.slice(0, 40)) {
    raycaster.setFromCamera(p, camera);
    const a = ours();
    raycaster.setFromCamera(p, camera);
    const b = stock();
    if ((a === null) !== (b === null) || (a && Math.abs(a.hit.point.y - b.point.y) > 1e-3)) throw new Error(`answers differ in ${name}`);
  }
  const o = { p50: [], p95: [] };
  const s = { p50: [], p95: [] };
  for (let r = 0; r < runs; r++) {
    const pair = sideOrder([[o, ours], [s, stock]], r);
    for (const [into, fn] of pair) {
      const q = quantiles(fn);
      into.p50.push(q.p50);
      into.p95.push(q.p95);
    }
  }
  console.log(`${name}`);
  console.log(`  ours   p50 ${mmm(o.p50)}   p95 ${mmm(o.p95)}`);
  console.log(`  three  p50 ${mmm(s.p50)}   p95 ${mmm(s.p95)}   (p95 ${(median(s.p95) / median(o.p95)).toFixed(1)}x ours)`);
}

// The first pick after a large level change: from top-down to grazing, trees of the new levels not built yet.
// The first round runs the code that serves chunks without a tree for the first time in this
// process, so it is reported on its own.
const firsts = [];
let cold = null;
for (let r = 0; r <= runs; r++) {
  place('top-down');
  layers.buildRayTrees(Infinity);
  place('grazing 50 m');
  raycaster.setFromCamera(new THREE.Vector2(0, -0.2), camera);
  const s = performance.now();
  const first = ours();
  if (r === 0) cold = performance.now() - s;
  else firsts.push(performance.now() - s);
  raycaster.setFromCamera(new THREE.Vector2(0, -0.2), camera);
  const b = stock();
  if ((first === null) !== (b === null) || (first && Math.abs(first.hit.point.y - b.point.y) > 1e-3)) throw new Error('first pick differs from three');
}
console.log(`first pick after top-down -> grazing, trees pending: ${mmm(firsts)} (${layers.pendingRayTrees} trees queued; the process's first such pick ${cold.toFixed(3)})`);
