// The page of the overlay figures: the 4000 × 4000 seamount grid drawn through
// `addLayer` by the scene manager, orbited 2 km from the summit, with and
// without 200 labelled measurements or 5 replaying ghosts, in alternating blocks.
import * as THREE from 'three';
import type { VehicleState } from '../../web/fleet/index';
import { replaceTiming, SceneManager } from '../../web/scene/index';
import { nextFrame, quantile, tiledSeamount } from './seamountScene';



let manager: SceneManager;
let centre = new THREE.Vector3();
let groundAt: (x: number, z: number) => number = () => 0;
let orbit = 0;
let frameSamples: { start: number; work: number; gpuWait: number; calls: number; triangles: number; lines: number; points: number; own: number }[] = [];
/**
 * Each frame waits for the GPU process to finish it (a one-pixel read). Without it the page can
 * run many frames ahead of a software rasteriser, so its frame interval does not show the drawing.
 */
let synced = false;
const pixel = new Uint8Array(4);
/** Time in the features' own steps this frame (label layout, ghost pass), and the longest layout since reset. */
let ownThisFrame = 0;
let longestLayout = 0;
let recording = false;
/** While set, none of the features' per-frame steps run: what they last built is drawn as it stands. */
let frozen = false;
let extraEachFrame: (now: number) => void = () => {};

async function setUp(): Promise<void> {
  const { mesh, origin } = tiledSeamount(4000);
  replaceTiming({
    requestFrame: (step) =>
      requestAnimationFrame((t) => {
        const start = performance.now();
        // Orbit a little every frame so the labels lay out again.
        orbit += 0.004;
        manager.camera.position.set(centre.x + 1414 * Math.sin(orbit), centre.y + 1414, centre.z + 1414 * Math.cos(orbit));
        manager.controls.target.copy(centre);
        extraEachFrame(start);
        ownThisFrame = 0;
        step(t);
        const work = performance.now() - start;
        if (synced) {
          const gl = manager.renderer.getContext();
          gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
        }
        if (recording) {
          const { calls, triangles, lines, points } = manager.renderer.info.render;
          frameSamples.push({ start, work, gpuWait: performance.now() - start - work, calls, triangles, lines, points, own: ownThisFrame });
        }
      }),
  });
  manager = new SceneManager(document.getElementById('vue')!);
  manager.controls.enableDamping = false;
  manager.addLayer('t', mesh, origin);
  const projector = manager.repere('t')!.projector;
  // The seamount's summit (see the grid's formula).
  const [x, , z] = projector.toSceneLocal(-28.5 + 2 * 0.55, 37.2 + 2 * 0.45, 0);
  centre = new THREE.Vector3(x, 0, z);
  for (let i = 0; i < 40 && manager.sonderRelief(x, z) === null; i++) await nextFrame();
  groundAt = (gx, gz) => manager.sonderRelief(gx, gz) ?? centre.y;
  centre.y = manager.sonderRelief(x, z) ?? -1356;
  const r = manager.drawn.measurements.measurementRenderer;
  // Frozen, the labels step stops before it reads the exclusion zones.
  const hasLabels = r.hasLabels.bind(r);
  r.hasLabels = () => !frozen && hasLabels();
  const layout = r.layout.bind(r);
  r.layout = (view) => {
    const s = performance.now();
    layout(view);
    const ms = performance.now() - s;
    ownThisFrame += ms;
    longestLayout = Math.max(longestLayout, ms);
  };
  const ghosts = manager.ghosts.run.bind(manager.ghosts);
  manager.ghosts.run = (now) => {
    if (frozen) return;
    const s = performance.now();
    ghosts(now);
    ownThisFrame += performance.now() - s;
  };
  // The terrain's levels and trees settle before anything is timed.
  for (let i = 0; i < 30; i++) await nextFrame();
}

function addMeasurements(): void {
  const r = manager.drawn.measurements.measurementRenderer;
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
  for (let m = 0; m < 200; m++) manager.drawn.measurements.measurementRenderer.remove(`m${m}`);
}

const GHOSTS = 5;
let replayT = 0;

/** The built-in ROV model, as the host would read it. */
async function loadModel(): Promise<void> {
  const bytes = new Uint8Array(await (await fetch('/resources/halvard_rov.glb')).arrayBuffer());
  await manager.ensureModelAssetLoaded('__builtin__:rov', 'glb', bytes);
  // Held as a vehicle wearing it would, so removing the ghosts keeps it.
  manager.drawn.modelAssetCache.retain('__builtin__:rov');
}

function addGhosts(): void {
  for (let g = 0; g < GHOSTS; g++) {
    const couleur = ['#ff8800', '#00aaff', '#66dd66', '#ff55aa', '#ffee55'][g];
    manager.setFantome(`fantome:g${g}`, { nom: `g${g}`, couleur, type: 'rov', layerId: 't', etat: () => stateAt(g, replayT) });
  }
  // Dressed and placed once, then a 6,000-point track laid down within one redraw interval so it is drawn once.
  manager.ghosts.run(0);
  const r = manager.drawn.fantomeRenderer;
  for (let g = 0; g < GHOSTS; g++) {
    for (let i = 0; i < 6000; i++) r.placer(`fantome:g${g}`, sampleAt(g, i * 1000), 1, 0);
  }
  replayT = 6000 * 1000;
  extraEachFrame = () => {
    if (!frozen) replayT += 1000;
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
  const geo = manager.repere('t')!.projector.toGeodetic(x, -z, 0);
  return { vehicleId: `v${g}`, timestamp: t, positionTimestamp: t, lat: geo.lat, lon: geo.lon, depth: -y, hasDepth: true, headingDeg: (t / 1000) % 360, pitchDeg: 0, rollDeg: 0, speedKn: 2, source: 'replay' };
}

function removeGhosts(): void {
  extraEachFrame = () => {};
  manager.effacerFantomes();
}

interface Block {
  intervalMs: number;
  workMs: number;
  /** The wait for the GPU process at the end of a synced frame. */
  gpuWaitMs: number;
  calls: number;
  triangles: number;
  lines: number;
  points: number;
  /** Mean per frame: near the page clock's 0.1 ms step. */
  ownMs: number;
}

/** With `freeze`, the feature is built and drawn in the settling frames, then only drawn. */
async function block(frames: number, freeze = false): Promise<Block> {
  // Every block flies the same arc, so every side sees the same terrain.
  orbit = 0;
  for (let i = 0; i < 10; i++) await nextFrame();
  frameSamples = [];
  frozen = freeze;
  recording = true;
  try {
    while (frameSamples.length < frames + 1) await nextFrame();
  } finally {
    recording = false;
    frozen = false;
  }
  const intervals = frameSamples.slice(1).map((s, i) => s.start - frameSamples[i].start);
  return {
    intervalMs: quantile(intervals, 0.5),
    workMs: quantile(frameSamples.map((s) => s.work), 0.5),
    gpuWaitMs: quantile(frameSamples.map((s) => s.gpuWait), 0.5),
    calls: quantile(frameSamples.map((s) => s.calls), 0.5),
    triangles: quantile(frameSamples.map((s) => s.triangles), 0.5),
    lines: quantile(frameSamples.map((s) => s.lines), 0.5),
    points: quantile(frameSamples.map((s) => s.points), 0.5),
    ownMs: frameSamples.reduce((t, s) => t + s.own, 0) / frameSamples.length,
  };
}

type Side = 'with' | 'drawn' | 'without';
/** Each side takes each place in turn, so none always follows the same one. */
const SIDES: Side[] = ['with', 'drawn', 'without'];

/**
 * Rotating blocks with a feature, with it drawn only (built, then nothing of its own run per
 * frame) and without it; plus the feature's own timings.
 */
async function run(feature: 'measurements' | 'ghosts', rounds: number, frames: number, sync = false) {
  synced = sync;
  if (!manager) await setUp();
  if (feature === 'ghosts' && !manager.drawn.modelAssetCache.isAssetLoaded('__builtin__:rov')) await loadModel();
  const out = { with: [] as Block[], drawn: [] as Block[], without: [] as Block[], longestLayoutMs: 0, stillLayoutMs: 0, turningLayoutMs: [] as number[], rebuildMs: [] as number[] };
  const add = feature === 'measurements' ? addMeasurements : addGhosts;
  const remove = feature === 'measurements' ? removeMeasurements : removeGhosts;
  const r = manager.drawn.measurements.measurementRenderer;
  longestLayout = 0;
  for (let i = 0; i < rounds; i++) {
    const order = SIDES.map((_, k) => SIDES[(k + i) % SIDES.length]);
    for (const side of order) {
      if (side !== 'without') add();
      out[side].push(await block(frames, side === 'drawn'));
      if (side === 'with' && feature === 'ghosts') {
        // One track rebuild: a new exaggeration redraws every ghost's 6,000 points.
        for (let g = 0; g < GHOSTS; g++) {
          const start = performance.now();
          manager.drawn.fantomeRenderer.placer(`fantome:g${g}`, sampleAt(g, replayT), 1.5 + i, replayT);
          out.rebuildMs.push(performance.now() - start);
        }
      }
      if (side !== 'without') remove();
    }
  }
  out.longestLayoutMs = longestLayout;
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
    r.layout(view);
    // One call is far below the page clock's step: the mean of 2,000.
    const start = performance.now();
    for (let i = 0; i < 2000; i++) r.layout(view);
    out.stillLayoutMs = (performance.now() - start) / 2000;
    // The pass alone while the camera turns, no drawing beside it: batches of 10 poses along the
    // orbit, as one call is near the page clock's step.
    for (let batch = 0; batch < 20; batch++) {
      const s = performance.now();
      for (let i = 0; i < 10; i++) {
        const a = (batch * 10 + i) * 0.004;
        manager.camera.position.set(centre.x + 1414 * Math.sin(a), centre.y + 1414, centre.z + 1414 * Math.cos(a));
        manager.camera.lookAt(centre);
        r.layout(view);
      }
      out.turningLayoutMs.push((performance.now() - s) / 10);
    }
    removeMeasurements();
  }
  return out;
}

/** The height ruler re-baked at 100 pointer points, as a hover refresh would. */
async function ruler() {
  if (!manager) await setUp();
  const ruler = manager.drawn.heightScaleRenderer;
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
  // 'none' profiles the scene alone, the baseline of both.
  async on(feature: 'measurements' | 'ghosts' | 'none') {
    if (!manager) await setUp();
    if (feature === 'ghosts' && !manager.drawn.modelAssetCache.isAssetLoaded('__builtin__:rov')) await loadModel();
    if (feature !== 'none') (feature === 'measurements' ? addMeasurements : addGhosts)();
    // Shaders compile and buffers upload in the first frames.
    await block(20);
  },
  frames: (frames: number) => block(frames),
  off(feature: 'measurements' | 'ghosts' | 'none') {
    if (feature !== 'none') (feature === 'measurements' ? removeMeasurements : removeGhosts)();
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
