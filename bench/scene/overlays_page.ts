// The page of the overlay figures: the 4000 × 4000 formula terrain of the scene
// figures drawn by the scene manager from an orbiting oblique pose, with and
// without 200 labelled measurements or 5 replaying ghosts, in alternating blocks.
import * as THREE from 'three';
import type { VehicleState } from '../../web/fleet/index';
import { createEnuProjector } from '../../web/scene/geodesy/index';
import { replaceTiming, SceneManager } from '../../web/scene/index';
import { tileElevationGrid, type ElevationGrid, type TerrainChunk } from '../../web/terrain/index';

const N = 4000;
const CELL_M = 5;
const LAT = 43;

function formulaGrid(): ElevationGrid {
  const elevations = new Float32Array(N * N);
  for (let r = 0; r < N; r++) {
    for (let c = 0; c < N; c++) {
      elevations[r * N + c] =
        -1500 + 350 * Math.sin(c / 310) * Math.cos(r / 270) + 120 * Math.sin((c + r) / 53) + 30 * Math.cos(c / 11) * Math.sin(r / 13);
    }
  }
  const dLat = CELL_M / 111_320;
  const dLon = CELL_M / (111_320 * Math.cos((LAT * Math.PI) / 180));
  return {
    width: N,
    height: N,
    elevations,
    lonMin: 5,
    lonMax: 5 + (N - 1) * dLon,
    latMin: LAT,
    latMax: LAT + (N - 1) * dLat,
    resolutionLonDeg: dLon,
    resolutionLatDeg: dLat,
    sourceCrs: 'EPSG:4326',
    sourceFileName: 'formula',
  };
}

function levelFor(chunk: TerrainChunk, camera: THREE.Vector3): number {
  const d = camera.distanceTo(new THREE.Vector3(...chunk.center));
  return Math.max(0, Math.min(chunk.lods.length - 1, Math.floor(Math.log2(Math.max(d / (2 * chunk.boundingRadius), 1)))));
}

const quantile = (v: number[], q: number) => [...v].sort((a, b) => a - b)[Math.min(v.length - 1, Math.floor(q * v.length))];

let manager: SceneManager;
let centre = new THREE.Vector3();
let groundAt: (x: number, z: number) => number = () => 0;
let orbit = 0;
let frameSamples: { start: number; work: number }[] = [];
let recording = false;
let extraEachFrame: (now: number) => void = () => {};

async function setUp(): Promise<void> {
  const chunks: TerrainChunk[] = [];
  tileElevationGrid(formulaGrid(), undefined, { meta() {}, chunk: (c) => chunks.push(c) });
  const box = new THREE.Box3();
  for (const c of chunks) box.expandByPoint(new THREE.Vector3(...c.center));
  const sphere = box.getBoundingSphere(new THREE.Sphere());
  centre = sphere.center.clone();
  groundAt = (x, z) => {
    let best = chunks[0];
    let bestD = Infinity;
    for (const c of chunks) {
      const d = (c.center[0] - x) ** 2 + (c.center[2] - z) ** 2;
      if (d < bestD) [best, bestD] = [c, d];
    }
    return best.center[1];
  };
  centre.y = groundAt(centre.x, centre.z);
  replaceTiming({
    requestFrame: (step) =>
      requestAnimationFrame((t) => {
        const start = performance.now();
        // Orbit a little every frame so the labels lay out again.
        orbit += 0.004;
        manager.camera.position.set(centre.x + 1414 * Math.sin(orbit), centre.y + 1414, centre.z + 1414 * Math.cos(orbit));
        manager.controls.target.copy(centre);
        extraEachFrame(start);
        step(t);
        if (recording) frameSamples.push({ start, work: performance.now() - start });
      }),
  });
  manager = new SceneManager(document.getElementById('vue')!);
  manager.sceneSphere = () => sphere;
  manager.controls.enableDamping = false;
  const material = new THREE.MeshStandardMaterial({ color: 0x7a8c99, roughness: 0.9 });
  const eye = new THREE.Vector3(centre.x, centre.y + 1414, centre.z + 1414);
  for (const chunk of chunks) {
    const lod = chunk.lods[levelFor(chunk, eye)];
    const g = new THREE.BufferGeometry();
    g.setAttribute('position', new THREE.BufferAttribute(lod.positions, 3));
    g.setIndex(new THREE.BufferAttribute(lod.indices, 1));
    g.computeVertexNormals();
    manager.scene.add(new THREE.Mesh(g, material));
  }
}

function addMeasurements(): void {
  const r = manager.renderers.measurementRenderer;
  for (let m = 0; m < 200; m++) {
    const a = (m / 200) * Math.PI * 2;
    const cx = centre.x + 900 * Math.cos(a) * ((m % 5) / 5 + 0.2);
    const cz = centre.z + 900 * Math.sin(a) * ((m % 5) / 5 + 0.2);
    const points = Array.from({ length: 50 }, (_, i) => {
      const x = cx + i * 4 * Math.cos(a + (i % 10 === 0 ? 0.4 : 0));
      const z = cz + i * 4 * Math.sin(a);
      return { x, y: groundAt(x, z) + 2, z };
    });
    r.upsert({ id: `m${m}`, points, labelText: `${(196 + m).toFixed(1)} m`, selected: m === 0, closed: m % 4 === 0 });
  }
}

function removeMeasurements(): void {
  for (let m = 0; m < 200; m++) manager.renderers.measurementRenderer.remove(`m${m}`);
}

// Ghosts replay on no layer in a frame of their own: the terrain here is plain meshes.
const projector = createEnuProjector({ lon: 5, lat: 43, elevation: 0 });
const GHOSTS = 5;
let replayT = 0;

/** The built-in ROV model, as the host would read it. */
async function loadModel(): Promise<void> {
  const bytes = new Uint8Array(await (await fetch('/resources/halvard_rov.glb')).arrayBuffer());
  await manager.ensureModelAssetLoaded('__builtin__:rov', 'glb', bytes);
  // Held as a vehicle wearing it would, so removing the ghosts keeps it.
  manager.renderers.modelAssetCache.retain('__builtin__:rov');
}

function addGhosts(): void {
  manager.noTerrainFrame = () => ({ projector, exaggeration: 1, layer: null });
  for (let g = 0; g < GHOSTS; g++) {
    const couleur = ['#ff8800', '#00aaff', '#66dd66', '#ff55aa', '#ffee55'][g];
    manager.setFantome(`fantome:g${g}`, { nom: `g${g}`, couleur, type: 'rov', layerId: null, etat: () => stateAt(g, replayT) });
  }
  // Dressed and placed once, then a 6,000-point track laid down within one redraw interval so it is drawn once.
  manager.ghosts.run(0);
  const r = manager.renderers.fantomeRenderer;
  for (let g = 0; g < GHOSTS; g++) {
    for (let i = 0; i < 6000; i++) r.placer(`fantome:g${g}`, sampleAt(g, i * 1000), 1, 0);
  }
  replayT = 6000 * 1000;
  extraEachFrame = () => {
    replayT += 1000;
  };
}

function sampleAt(g: number, t: number) {
  const a = t / 200_000 + g;
  const x = centre.x + (300 + g * 80) * Math.cos(a);
  const z = centre.z + (300 + g * 80) * Math.sin(a) + t / 10_000;
  return { x, y: centre.y + 40, z, t, cap: 0, tangage: 0, roulis: 0 };
}

function stateAt(g: number, t: number): VehicleState {
  const { x, y, z } = sampleAt(g, t);
  const geo = projector.toGeodetic(x, -z, 0);
  return { vehicleId: `v${g}`, timestamp: t, positionTimestamp: t, lat: geo.lat, lon: geo.lon, depth: -y, hasDepth: true, headingDeg: (t / 1000) % 360, pitchDeg: 0, rollDeg: 0, speedKn: 2, source: 'replay' };
}

function removeGhosts(): void {
  extraEachFrame = () => {};
  manager.effacerFantomes();
}

async function block(frames: number) {
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  for (let i = 0; i < 10; i++) await frame();
  frameSamples = [];
  recording = true;
  while (frameSamples.length < frames + 1) await frame();
  recording = false;
  const intervals = frameSamples.slice(1).map((s, i) => s.start - frameSamples[i].start);
  return { intervalMs: quantile(intervals, 0.5), workMs: quantile(frameSamples.map((s) => s.work), 0.5) };
}

/** Alternating blocks with and without a feature; plus the feature's own timings. */
async function run(feature: 'measurements' | 'ghosts', rounds: number, frames: number) {
  if (!manager) await setUp();
  if (feature === 'ghosts' && !manager.renderers.modelAssetCache.isAssetLoaded('__builtin__:rov')) await loadModel();
  const out = { with: [] as { intervalMs: number; workMs: number }[], without: [] as { intervalMs: number; workMs: number }[], longestLayoutMs: 0, stillLayoutMs: 0, rebuildMs: [] as number[] };
  const add = feature === 'measurements' ? addMeasurements : addGhosts;
  const remove = feature === 'measurements' ? removeMeasurements : removeGhosts;
  const r = manager.renderers.measurementRenderer;
  const layout = r.layout.bind(r);
  let longest = 0;
  r.layout = (view) => {
    const start = performance.now();
    layout(view);
    longest = Math.max(longest, performance.now() - start);
  };
  for (let i = 0; i < rounds; i++) {
    const order = i % 2 === 0 ? ['with', 'without'] : ['without', 'with'];
    for (const side of order) {
      if (side === 'with') add();
      out[side as 'with' | 'without'].push(await block(frames));
      if (side === 'with' && feature === 'ghosts') {
        // One track rebuild: a new exaggeration redraws every ghost's 6,000 points.
        for (let g = 0; g < GHOSTS; g++) {
          const start = performance.now();
          manager.renderers.fantomeRenderer.placer(`fantome:g${g}`, sampleAt(g, replayT), 1.5 + i, replayT);
          out.rebuildMs.push(performance.now() - start);
        }
      }
      if (side === 'with') remove();
    }
  }
  out.longestLayoutMs = longest;
  if (feature === 'measurements') {
    addMeasurements();
    const view = {
      camera: manager.camera,
      largeur: manager.largeurVue,
      hauteur: manager.hauteurVue,
      ratio: manager.renderer.getPixelRatio(),
      libre: { x0: 0, y0: 0, x1: manager.largeurVue, y1: manager.hauteurVue },
      exclusions: [],
    };
    layout(view);
    // One call is far below the page clock's step: the mean of 2,000.
    const start = performance.now();
    for (let i = 0; i < 2000; i++) layout(view);
    out.stillLayoutMs = (performance.now() - start) / 2000;
    removeMeasurements();
  }
  r.layout = layout;
  return out;
}

/** The height ruler re-baked at 100 pointer points, as a hover refresh would. */
async function ruler() {
  if (!manager) await setUp();
  const ruler = manager.renderers.heightScaleRenderer;
  const times: number[] = [];
  for (let i = 0; i < 100; i++) {
    const x = centre.x + i * 7;
    const start = performance.now();
    ruler.update({
      anchorLocalPosition: new THREE.Vector3(x, 0, centre.z),
      anchorTrueElevation: groundAt(x, centre.z),
      exaggeration: 1,
      distanceToCamera: 2000,
      verticalFovDegrees: 50,
      viewportHeightPx: manager.hauteurVue,
    });
    times.push(performance.now() - start);
    await new Promise((resolve) => requestAnimationFrame(resolve));
  }
  ruler.update(null);
  return times;
}

/** The feature's side in three steps, so a profiler can watch the frames only. */
const profiling = {
  async on(feature: 'measurements' | 'ghosts') {
    if (!manager) await setUp();
    if (feature === 'ghosts' && !manager.renderers.modelAssetCache.isAssetLoaded('__builtin__:rov')) await loadModel();
    (feature === 'measurements' ? addMeasurements : addGhosts)();
    // Shaders compile and buffers upload in the first frames.
    await block(20);
  },
  frames: (frames: number) => block(frames),
  off(feature: 'measurements' | 'ghosts') {
    (feature === 'measurements' ? removeMeasurements : removeGhosts)();
  },
};

declare global {
  interface Window {
    runOverlayBench: typeof run;
    runRulerBench: typeof ruler;
    profileOverlay: typeof profiling;
  }
}
window.runOverlayBench = run;
window.runRulerBench = ruler;
window.profileOverlay = profiling;
