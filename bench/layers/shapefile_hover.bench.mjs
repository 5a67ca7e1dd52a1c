// Hover picks over a 4000 × 4000 terrain carrying a shapefile of 100,000 survey lines (2 million
// vertices): the pointer's terrain pick plus the vector layer's pick, against the terrain pick
// alone, over the same pointer positions from an oblique view, sides alternating. In Node: both
// are CPU ray tests, the same V8 as the page's.
// node bench/layers/shapefile_hover.bench.mjs [--runs N]
import { JSDOM } from 'jsdom';
import { importModules } from '../../tools/harness/libraryBuild.mjs';
import { runBench, scriptTime } from '../lib/bench.mjs';

const dom = new JSDOM('<!doctype html><html><body></body></html>', { url: 'http://localhost/' });
for (const key of ['window', 'document', 'navigator', 'localStorage', 'HTMLElement', 'getComputedStyle']) {
  if (!(key in globalThis)) Object.defineProperty(globalThis, key, { value: key === 'window' ? dom.window : dom.window[key], configurable: true });
}
dom.window.matchMedia ??= () => ({ matches: false, addEventListener() {}, removeEventListener() {} });

const quick = process.env.BENCH_RUNS === '1';
const LINES = quick ? 10_000 : 100_000;
const POINTS = 20;
const POSITIONS = 200;
const modules = await importModules(
  [
    '/bench/terrain/benchGrid.ts',
    '/web/terrain/tiler/tileElevationGrid.ts',
    '/web/scene/terrain/terrainLayers.ts',
    '/web/scene/sea/index.ts',
    '/web/scene/pointer/terrainRays.ts',
    '/web/scene/pointer/terrainTargets.ts',
    '/web/scene/vectors/index.ts',
  ],
  { external: ['three'] },
);
const THREE = await import('three');
const { seamountGrid } = modules['/bench/terrain/benchGrid.ts'];
const { tileElevationGrid } = modules['/web/terrain/tiler/tileElevationGrid.ts'];
const { TerrainLayers } = modules['/web/scene/terrain/terrainLayers.ts'];
const { createSeaVolume, createDepthScaleRuler } = modules['/web/scene/sea/index.ts'];
const { nearestHit } = modules['/web/scene/pointer/terrainRays.ts'];
const { terrainTargets } = modules['/web/scene/pointer/terrainTargets.ts'];
const { VectorLayerRenderer } = modules['/web/scene/vectors/index.ts'];

let meta = null;
const chunks = [];
tileElevationGrid(seamountGrid(4000), undefined, { meta: (m) => (meta = m), chunk: (c) => chunks.push(c) });
const terrain = new TerrainLayers({ scene: new THREE.Scene(), createSea: createSeaVolume, createRuler: createDepthScaleRuler, requestWarmUp() {}, now: () => performance.now() });
terrain.add('t', { ...meta, chunks });
const box = terrain.sceneBox();
const centre = box.getCenter(new THREE.Vector3());
const W = 1280;
const H = 720;
const camera = new THREE.PerspectiveCamera(50, W / H, 0.5, 1e7);
const seabed = (x, z) => terrain.sonderRelief(x, z) ?? 0;

const target = new THREE.Vector3(centre.x, seabed(centre.x, centre.z), centre.z);
camera.position.copy(target).add(new THREE.Vector3(1200, 1400, 1000));
camera.lookAt(target);
camera.updateMatrixWorld();
terrain.lastLodRun = 0;
terrain.updateLod(1, camera, H);
terrain.buildRayTrees(Infinity);

// Survey lines over 8 km × 8 km around the view's target, each 20 vertices; "lon, lat" are the scene's
// x, z through a projector that hands them back, so the layer does the same work per vertex.
const projector = { toSceneLocal: (x, z) => [x, 0, z], toEnu() {}, toGeodetic() {}, origin: { lon: 0, lat: 0, elevation: 0 } };
const parts = [];
const down = new THREE.Raycaster();
const perRow = Math.ceil(Math.sqrt(LINES));
const AREA = 8000;
const step = AREA / perRow;
for (let i = 0; i < LINES; i++) {
  const x0 = centre.x - AREA / 2 + (i % perRow) * step;
  const z0 = centre.z - AREA / 2 + Math.floor(i / perRow) * step;
  // The seabed under the line's start, by a ray straight down (the height lookup answers only
  // where the current levels are loaded).
  down.set(new THREE.Vector3(x0, 1e5, z0), new THREE.Vector3(0, -1, 0));
  const y = nearestHit(down, terrainTargets(terrain), down.ray.origin)?.hit.point.y ?? 0;
  const points = [];
  for (let p = 0; p < POINTS; p++) points.push({ lon: x0 + (p * step) / POINTS, lat: z0 + (p % 2) * 2, elevation: y + 0.5 });
  parts.push({ featureIndex: i, points });
}
const vectors = new VectorLayerRenderer();
vectors.attach({ on: () => () => undefined, camera, viewSize: () => ({ width: W, height: H }), demanderPrechauffage() {} });
vectors.setLayer({ id: 'survey', geometryType: 'polyline', parts, color: '#e8b83c', opacity: 1, visible: true }, projector, 1);
vectors.object.updateMatrixWorld(true);


let seed = 11;
const rnd = () => ((seed = (seed * 16807) % 2147483647) / 2147483647);
const pointer = Array.from({ length: POSITIONS }, () => new THREE.Vector2(rnd() * 2 - 1, rnd() * 2 - 1));
const raycaster = new THREE.Raycaster();
let hits = 0;
const over = (withLayer) => () => {
  for (const p of pointer) {
    raycaster.setFromCamera(p, camera);
    nearestHit(raycaster, terrainTargets(terrain), camera.position);
    if (withLayer && vectors.pickFeature(raycaster)) hits += 1;
  }
};

await runBench({
  bench: 'shapefile hover',
  runs: 5,
  figures: [
    {
      figure: `${POSITIONS} hover picks over ${LINES.toLocaleString('en-US')} lines (${(LINES * POINTS).toLocaleString('en-US')} vertices), ms per pick`,
      baseline: 'terrain pick without the layer',
      warmup: 1,
      sides: [
        { name: 'with the layer', run: async () => (await scriptTime(over(true))) / POSITIONS },
        { name: 'terrain pick without the layer', run: async () => (await scriptTime(over(false))) / POSITIONS },
      ],
    },
  ],
});
console.log(`${vectors.object.children[0].children.length} blocks; ${hits} feature hits; seabed at the centre ${seabed(centre.x, centre.z).toFixed(0)} m`);
