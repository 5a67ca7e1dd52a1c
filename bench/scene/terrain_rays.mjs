// Vertical terrain probe over a 4000 × 4000 grid: the layer's bucketed tree rays
// against three's own ray test on every chunk mesh, in Node, runs alternating.
// node bench/scene/terrain_rays.mjs [runs] [points]
import { JSDOM } from 'jsdom';
import { importModules } from '../../tools/harness/libraryBuild.mjs';
import { benchRuns } from '../lib/args.mjs';
import { runBench } from '../lib/bench.mjs';
import { quantile } from '../lib/stats.mjs';

// The terrain feature's index reaches the page shell, which reads the document at load.
const dom = new JSDOM('<!doctype html><html><body></body></html>', { url: 'http://localhost/' });
for (const key of ['window', 'document', 'navigator', 'localStorage', 'HTMLElement', 'getComputedStyle']) {
  if (!(key in globalThis)) Object.defineProperty(globalThis, key, { value: key === 'window' ? dom.window : dom.window[key], configurable: true });
}
dom.window.matchMedia ??= () => ({ matches: false, addEventListener() {}, removeEventListener() {} });

const runs = benchRuns(process.argv[2], 3);
const points = Number(process.argv[3] ?? 1000);
// The page's modules built together, three.js left to Node so the bench's own import shares it.
const modules = await importModules([
  '/bench/terrain/benchGrid.ts',
  '/web/terrain/tiler/tileElevationGrid.ts',
  '/web/scene/terrain/terrainLayers.ts',
  '/web/scene/terrain/framing.ts',
  '/web/scene/sea/index.ts',
], { external: ['three'] });
const load = async (path) => modules[path];
const THREE = await import('three');
const { seamountGrid } = await load('/bench/terrain/benchGrid.ts');
const { tileElevationGrid } = await load('/web/terrain/tiler/tileElevationGrid.ts');
const { TerrainLayers } = await load('/web/scene/terrain/terrainLayers.ts');
const { fitBox } = await load('/web/scene/terrain/framing.ts');
const { createSeaVolume, createDepthScaleRuler } = await load('/web/scene/sea/index.ts');

let meta = null;
const chunks = [];
tileElevationGrid(seamountGrid(4000), undefined, { meta: (m) => (meta = m), chunk: (c) => chunks.push(c) });
const mesh = { ...meta, chunks };
const layers = new TerrainLayers({
  scene: new THREE.Scene(),
  createSea: createSeaVolume,
  createRuler: createDepthScaleRuler,
  requestWarmUp() {},
  now: () => performance.now(),
});
layers.add('t', mesh);
const camera = new THREE.PerspectiveCamera(50, 1280 / 720, 0.5, 1e7);
const view = { fovDeg: 50, aspect: 1280 / 720, width: 1280, height: 720, occlusion: { gauche: 0, droite: 0, haut: 0 } };
const fit = fitBox(layers.sceneBox(), view);
camera.position.copy(fit.position);
camera.lookAt(fit.centre);
camera.updateMatrixWorld();
layers.updateLod(1, camera, 720);
const t0 = performance.now();
layers.buildRayTrees(Infinity);
console.log(`${chunks.length} chunks; trees built in ${(performance.now() - t0).toFixed(0)} ms at the fit-all levels`);

const box = layers.sceneBox();
const meshes = layers.layers.get('t').entries.map((e) => e.mesh);
let seed = 7;
const rnd = () => ((seed = (seed * 16807) % 2147483647) / 2147483647);
const xs = Array.from({ length: points }, () => [box.min.x + rnd() * (box.max.x - box.min.x), box.min.z + rnd() * (box.max.z - box.min.z)]);
const ray = new THREE.Raycaster();
const stock = (x, z) => {
  ray.set(new THREE.Vector3(x, box.max.y + 10, z), new THREE.Vector3(0, -1, 0));
  const hits = [];
  for (const m of meshes) THREE.Mesh.prototype.raycast.call(m, ray, hits);
  let best = null;
  for (const h of hits) if (!best || h.distance < best.distance) best = h;
  return best ? best.point.y : null;
};
const p95 = (fn) => {
  const times = xs.map(([x, z]) => {
    const s = performance.now();
    fn(x, z);
    return performance.now() - s;
  });
  return quantile(times, 0.95);
};
// Same answers first.
for (const [x, z] of xs.slice(0, 50)) {
  const a = layers.sonderRelief(x, z);
  const b = stock(x, z);
  if ((a === null) !== (b === null) || (a !== null && Math.abs(a - b) > 1e-3)) throw new Error(`answers differ at ${x}, ${z}: ${a} vs ${b}`);
}
await runBench({
  bench: 'terrain probe',
  runs,
  argv: [],
  figures: [{
    figure: `probe p95 over ${points} points`,
    baseline: 'three, every chunk',
    sides: [
      { name: 'bucketed trees', run: () => p95((x, z) => layers.sonderRelief(x, z)) },
      { name: 'three, every chunk', run: () => p95(stock) },
    ],
  }],
});
