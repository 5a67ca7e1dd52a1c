// Level switching while zooming from fit-all to 300 m over 300 passes on the 4000 × 4000 grid:
// the layer's own rebuild (typed-array normals over the level's arrays) against the same levels
// built the stock way (computeVertexNormals), runs alternating, in Node.
// node bench/scene/terrain_lod_sweep.mjs [runs]
import { JSDOM } from 'jsdom';
import { createServer } from 'vite';

// The terrain feature's index reaches the page shell, which reads the document at load.
const dom = new JSDOM('<!doctype html><html><body></body></html>', { url: 'http://localhost/' });
for (const key of ['window', 'document', 'navigator', 'localStorage', 'HTMLElement', 'getComputedStyle']) {
  if (!(key in globalThis)) Object.defineProperty(globalThis, key, { value: key === 'window' ? dom.window : dom.window[key], configurable: true });
}
dom.window.matchMedia ??= () => ({ matches: false, addEventListener() {}, removeEventListener() {} });

const runs = Number(process.argv[2] ?? 3);
const PASSES = 300;
const server = await createServer({ configFile: false, logLevel: 'error', server: { middlewareMode: true } });
const load = (path) => server.ssrLoadModule(path);
const THREE = await import('three');
const { seamountGrid } = await load('/bench/terrain/benchGrid.ts');
const { tileElevationGrid } = await load('/web/terrain/tiler/tileElevationGrid.ts');
const { TerrainLayers } = await load('/web/scene/terrain/terrainLayers.ts');
const { chooseLod, pixelsPerMetre } = await load('/web/scene/terrain/lodRule.ts');
const { fitBox } = await load('/web/scene/terrain/framing.ts');
const { createSeaVolume, createDepthScaleRuler } = await load('/web/scene/sceneRenderers.ts');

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

function ours() {
  const layers = new TerrainLayers({ scene: new THREE.Scene(), createSea: createSeaVolume, createRuler: createDepthScaleRuler, requestWarmUp() {}, now: () => performance.now() });
  layers.add('t', mesh);
  const times = [];
  let rebuilt = 0;
  for (const camera of poses(layers.sceneBox())) {
    layers.lastLodRun = 0;
    const s = performance.now();
    rebuilt += layers.updateLod(1, camera, 720);
    times.push(performance.now() - s);
  }
  layers.dispose();
  return { times, rebuilt };
}

function stock(box) {
  const current = chunks.map((c) => c.lods.length - 1);
  const geometries = chunks.map(() => null);
  const range = Math.max(1, mesh.elevationRange.max - mesh.elevationRange.min);
  const times = [];
  let rebuilt = 0;
  for (const camera of poses(box)) {
    const s = performance.now();
    const f = pixelsPerMetre(720, 50);
    chunks.forEach((chunk, i) => {
      const [cx, cy, cz] = chunk.center;
      const p = camera.position;
      const d = Math.max(1, Math.hypot(p.x - cx, p.y - cy, p.z - cz) - chunk.boundingRadius);
      const level = chooseLod({ levelCount: chunk.lods.length, distance: d, pixelsPerMetre: f, exaggeration: 1, elevationRange: range, chunkCount: chunks.length });
      if (level === current[i]) return;
      const lod = chunk.lods[level];
      const g = new THREE.BufferGeometry();
      g.setAttribute('position', new THREE.BufferAttribute(lod.positions, 3));
      g.setAttribute('elevation', new THREE.BufferAttribute(lod.elevations, 1));
      g.setAttribute('edgeFade', new THREE.BufferAttribute(lod.edgeFade, 1));
      g.setIndex(new THREE.BufferAttribute(lod.indices, 1));
      g.computeVertexNormals();
      g.computeBoundingBox();
      g.computeBoundingSphere();
      geometries[i]?.dispose();
      geometries[i] = g;
      current[i] = level;
      rebuilt += 1;
    });
    times.push(performance.now() - s);
  }
  return { times, rebuilt };
}

const probe = new TerrainLayers({ scene: new THREE.Scene(), createSea: createSeaVolume, createRuler: createDepthScaleRuler, requestWarmUp() {}, now: () => performance.now() });
probe.add('t', mesh);
const box = probe.sceneBox();
probe.dispose();

const results = { ours: [], stock: [] };
for (let r = 0; r < runs; r++) {
  const order = r % 2 === 0 ? ['ours', 'stock'] : ['stock', 'ours'];
  for (const name of order) results[name].push(name === 'ours' ? ours() : stock(box));
}
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const mmm = (v) => {
  const s = [...v].sort((a, b) => a - b);
  return `${s[0].toFixed(1)} / ${s[Math.floor(s.length / 2)].toFixed(1)} / ${s[s.length - 1].toFixed(1)}`;
};
console.log(`${chunks.length} chunks, ${PASSES} passes from fit-all to 300 m, ${runs} runs, min / median / max`);
for (const name of ['ours', 'stock']) {
  const rs = results[name];
  console.log(
    `  ${name.padEnd(6)} rebuilt ${rs[0].rebuilt}; sum ms ${mmm(rs.map((x) => x.times.reduce((a, b) => a + b, 0)))}; longest pass ms ${mmm(rs.map((x) => Math.max(...x.times)))}; median pass ms ${mmm(rs.map((x) => median(x.times)))}`,
  );
}
const worst = (name) => median(results[name].map((x) => Math.max(...x.times)));
console.log(`  longest pass, ours / stock: ${(worst('ours') / worst('stock')).toFixed(2)}`);
await server.close();
