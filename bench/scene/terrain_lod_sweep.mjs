// Level switching while zooming from fit-all to 300 m over 300 passes on the 4000 × 4000 grid:
// the layer's own pass against the same level choices (the same per-layer level rule) with the
// geometries built the stock way (computeVertexNormals, computed bounds), runs alternating, in Node.
// Each pass is timed on the wall clock and in the process's CPU time (the machine is shared).
// A fourth side runs the passes as the scene does, 150 ms apart with its rebuild budget.
// taskset -c 10 node --expose-gc bench/scene/terrain_lod_sweep.mjs [runs]
import { JSDOM } from 'jsdom';
import { importModules } from '../../tools/harness/libraryBuild.mjs';
import { sideOrder } from '../lib/alternate.mjs';
import { benchRuns } from '../lib/args.mjs';
import { spread } from '../lib/report.mjs';
import { median } from '../lib/stats.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('the same level choices with the geometries built the stock way (computeVertexNormals, computed bounds), in the same Node process');

// The terrain feature's index reaches the page shell, which reads the document at load.
const dom = new JSDOM('<!doctype html><html><body></body></html>', { url: 'http://localhost/' });
for (const key of ['window', 'document', 'navigator', 'localStorage', 'HTMLElement', 'getComputedStyle']) {
  if (!(key in globalThis)) Object.defineProperty(globalThis, key, { value: key === 'window' ? dom.window : dom.window[key], configurable: true });
}
dom.window.matchMedia ??= () => ({ matches: false, addEventListener() {}, removeEventListener() {} });

const runs = benchRuns(process.argv[2], 3);
const PASSES = 300;
// The page's modules built together, three.js left to Node so the bench's own import shares it.
const modules = await importModules([
  '/bench/terrain/benchGrid.ts',
  '/web/terrain/tiler/tileElevationGrid.ts',
  '/web/scene/terrain/terrainLayers.ts',
  '/web/scene/terrain/lodRule.ts',
  '/web/scene/terrain/levelPass.ts',
  '/web/scene/terrain/framing.ts',
  '/web/scene/sea/index.ts',
], { external: ['three'] });
const load = async (path) => modules[path];
const THREE = await import('three');
const { seamountGrid } = await load('/bench/terrain/benchGrid.ts');
const { tileElevationGrid } = await load('/web/terrain/tiler/tileElevationGrid.ts');
const { TerrainLayers, LEVEL_REBUILD_BUDGET_MS } = await load('/web/scene/terrain/terrainLayers.ts');
const { pixelsPerMetre } = await load('/web/scene/terrain/lodRule.ts');
const { LevelPass } = await load('/web/scene/terrain/levelPass.ts');
const { fitBox } = await load('/web/scene/terrain/framing.ts');
const { createSeaVolume, createDepthScaleRuler } = await load('/web/scene/sea/index.ts');

let meta = null;
const chunks = [];
tileElevationGrid(seamountGrid(4000), undefined, { meta: (m) => (meta = m), chunk: (c) => chunks.push(c) });
const mesh = { ...meta, chunks };
const view = { fovDeg: 50, aspect: 1280 / 720, width: 1280, height: 720, occlusion: { gauche: 0, droite: 0, haut: 0 } };

function poses(box) {
  const fit = fitBox(box, view);
  const dir = fit.position.clone().sub(fit.centre);
  const d0 = dir.length();
  dir.normalize();
  return Array.from({ length: PASSES }, (_, i) => {
    const d = d0 * (300 / d0) ** (i / (PASSES - 1));
    const camera = new THREE.PerspectiveCamera(50, view.aspect, 0.5, 1e7);
    camera.position.copy(fit.centre).addScaledVector(dir, d);
    camera.lookAt(fit.centre);
    camera.updateMatrixWorld();
    return camera;
  });
}

const cpuNow = () => {
  const u = process.cpuUsage();
  return (u.user + u.system) / 1000;
};

// Every pass forced (all its rebuilds at once); with `budget`, routine passes 150 ms apart that
// leave what does not fit the scene's rebuild budget to the next.
function ours(budget) {
  const layers = new TerrainLayers({
    scene: new THREE.Scene(),
    createSea: createSeaVolume,
    createRuler: createDepthScaleRuler,
    requestWarmUp() {},
    now: () => performance.now(),
    rebuildBudgetMs: budget ? LEVEL_REBUILD_BUDGET_MS : undefined,
  });
  layers.add('t', mesh);
  // The start geometries' garbage is collected before the passes, as the stock side's is.
  globalThis.gc?.();
  const times = [];
  const cpu = [];
  let rebuilt = 0;
  let now = 1;
  for (const camera of poses(layers.sceneBox())) {
    if (budget) now += 150;
    else layers.lastLodRun = 0;
    const c = cpuNow();
    const s = performance.now();
    rebuilt += layers.updateLod(now, camera, 720);
    times.push(performance.now() - s);
    cpu.push(cpuNow() - c);
  }
  const pending = layers.pendingRebuilds;
  layers.dispose();
  return { times, cpu, rebuilt, pending };
}

function stockGeometry(lod) {
  const g = new THREE.BufferGeometry();
  g.setAttribute('position', new THREE.BufferAttribute(lod.positions, 3));
  g.setAttribute('elevation', new THREE.BufferAttribute(lod.elevations, 1));
  g.setAttribute('edgeFade', new THREE.BufferAttribute(lod.edgeFade, 1));
  g.setIndex(new THREE.BufferAttribute(lod.indices, 1));
  g.computeVertexNormals();
  g.computeBoundingBox();
  g.computeBoundingSphere();
  return g;
}

function stock(box) {
  const current = chunks.map((c) => c.lods.length - 1);
  const geometries = chunks.map((c) => stockGeometry(c.lods[c.lods.length - 1]));
  globalThis.gc?.();
  const range = Math.max(1, mesh.elevationRange.max - mesh.elevationRange.min);
  const pass = new LevelPass(chunks);
  const times = [];
  const cpu = [];
  let rebuilt = 0;
  for (const camera of poses(box)) {
    const c = cpuNow();
    const s = performance.now();
    const p = camera.position;
    const levels = pass.choose(p.x, p.y, p.z, pixelsPerMetre(720, 50), 1, range);
    for (let i = 0; i < chunks.length; i++) {
      const level = levels[i];
      if (level === current[i]) continue;
      const g = stockGeometry(chunks[i].lods[level]);
      geometries[i].dispose();
      geometries[i] = g;
      current[i] = level;
      rebuilt += 1;
    }
    times.push(performance.now() - s);
    cpu.push(cpuNow() - c);
  }
  return { times, cpu, rebuilt };
}

// The level choices alone, which both sides share: what is left of a side's sum is its rebuilds.
function decide(box) {
  const range = Math.max(1, mesh.elevationRange.max - mesh.elevationRange.min);
  const pass = new LevelPass(chunks);
  const times = [];
  const cpu = [];
  for (const camera of poses(box)) {
    const c = cpuNow();
    const s = performance.now();
    const p = camera.position;
    pass.choose(p.x, p.y, p.z, pixelsPerMetre(720, 50), 1, range);
    times.push(performance.now() - s);
    cpu.push(cpuNow() - c);
  }
  return { times, cpu, rebuilt: 0 };
}

const probe = new TerrainLayers({ scene: new THREE.Scene(), createSea: createSeaVolume, createRuler: createDepthScaleRuler, requestWarmUp() {}, now: () => performance.now() });
probe.add('t', mesh);
const box = probe.sceneBox();
probe.dispose();

const sides = { ours: () => ours(false), budget: () => ours(true), stock: () => stock(box), decide: () => decide(box) };
const results = { ours: [], budget: [], stock: [], decide: [] };
for (let r = 0; r < runs; r++) {
  const order = sideOrder(['ours', 'budget', 'stock', 'decide'], r);
  for (const name of order) {
    globalThis.gc?.();
    results[name].push(sides[name]());
  }
}
const mmm = (v) => spread(v, 1);
const sum = (v) => v.reduce((a, b) => a + b, 0);
console.log(`${chunks.length} chunks, ${PASSES} passes from fit-all to 300 m, ${runs} runs, min / median / max of the runs`);
for (const name of ['ours', 'budget', 'stock', 'decide']) {
  const rs = results[name];
  console.log(`  ${name}: rebuilt ${rs[0].rebuilt} a sweep${rs[0].pending === undefined ? '' : `, ${rs[0].pending} left to build after the last pass`}`);
  for (const [label, key] of [['wall', 'times'], ['cpu', 'cpu']]) {
    console.log(
      `    ${label.padEnd(4)} sum ms ${mmm(rs.map((x) => sum(x[key])))}; longest pass ms ${mmm(rs.map((x) => Math.max(...x[key])))}; median pass ms ${mmm(rs.map((x) => median(x[key])))}`,
    );
  }
}
const ratio = (key, of) => (median(results.ours.map((x) => of(x[key]))) / median(results.stock.map((x) => of(x[key])))).toFixed(2);
console.log(`  ours / stock, medians of the runs: sum wall ${ratio('times', sum)}, cpu ${ratio('cpu', sum)}; longest pass wall ${ratio('times', (v) => Math.max(...v))}`);
const rebuilds = (name, key) => median(results[name].map((x) => sum(x[key]))) - median(results.decide.map((x) => sum(x[key])));
console.log(
  `  rebuilds alone (sum less the choices' sum), cpu ms: ours ${rebuilds('ours', 'cpu').toFixed(1)}, stock ${rebuilds('stock', 'cpu').toFixed(1)}, ratio ${(rebuilds('ours', 'cpu') / rebuilds('stock', 'cpu')).toFixed(2)}`,
);
console.log(`  budget (${LEVEL_REBUILD_BUDGET_MS} ms a pass) / stock: longest pass wall ${(median(results.budget.map((x) => Math.max(...x.times))) / median(results.stock.map((x) => Math.max(...x.times)))).toFixed(2)}`);
