// The page of the vehicle figures: the 4000 × 4000 seamount grid drawn through `addLayer` by the
// scene manager, orbited at about 1.4 km over the summit, with and without 20 vehicles (one in
// four a vessel): full 500-point trails, closed 50-point routes, a camera cone each, providers
// giving a new state every 100 ms, and a label each placed from the pass's screen positions.
import * as THREE from 'three';
import type { VehicleState } from '../../web/fleet/index';
import { replaceTiming, SceneManager, timing } from '../../web/scene/index';
import { nextFrame, quantile, tiledSeamount } from './seamountScene';
import { sideOrder } from '../lib/alternate.mjs';

const VEHICLES = 20;
const CIRCLE_M = 150;
// About 1 m/s along the circle, as an ROV on a survey line.
const RAD_PER_MS = 1 / CIRCLE_M / 1000;
const TRAIL_POINTS = 500;
const TRAIL_STEP_MS = 500;
/** The camera's turn about the summit each frame (radians). */
const ORBIT_STEP = 0.002;

interface Sample {
  start: number;
  work: number;
  pass: number;
  calls: number;
  triangles: number;
  lines: number;
}
export interface Block {
  intervalMs: number;
  workMs: number;
  passMs: number;
  calls: number;
  triangles: number;
  lines: number;
  /** CPU time a frame of the GPU process and the renderers, when the driver can read it. */
  gpuCpuMs?: number;
  rendererCpuMs?: number;
}

let manager: SceneManager;
/**
 * ?synced=1: each frame waits for the GPU process to finish it (a one-pixel read). Without it the
 * page runs frames ahead of a software rasteriser, and its frame interval does not hold the drawing.
 */
const synced = new URLSearchParams(location.search).get('synced') === '1';
const pixel = new Uint8Array(4);
let summit = new THREE.Vector3();
let orbit = 0;
let orbiting = true;
let samples: Sample[] = [];
let recording = false;
let passThisFrame = 0;
/** The fleet stays in the scene as last drawn while nothing of ours runs for it. */
let frozen = false;
const labels: HTMLDivElement[] = [];
let placeLabels = false;
let builtinBytes: Record<string, Uint8Array> = {};
/** Whether the ROVs' camera cones are asked for. */
let conesShown = true;
/** Whether the vehicles come with the HTML labels standing in for the overlay (the pass gives their positions either way). */
let labelsWanted = true;



/** Where each label was last written, in whole pixels; NaN when hidden. */
const written: { x: number; y: number }[] = [];

/**
 * Ways for Chromium to move the labels, all with the overlay's rules: whole pixels, and only
 * transforms and visibility written, only when they change. `parent` styles the labels' layer.
 */
const LABEL_LOOKS = {
  // A composited layer per label: a move is a compositor property change, nothing repainted.
  layers: { parent: '', label: 'will-change:transform', box: 'background:#0008;border-radius:3px', move: translate2d },
  // No layers: every move repaints the labels' part of the page.
  plain: { parent: '', label: '', box: 'background:#0008;border-radius:3px', move: translate2d },
  // One layer holding every label, repainted where they moved: in the traces the cheapest frame
  // (20 layers cost the compositor and display more than repainting a few small boxes).
  parent: { parent: 'will-change:transform', label: '', box: 'background:#0008;border-radius:3px', move: translate2d },
  translate3d: { parent: '', label: '', box: 'background:#0008;border-radius:3px', move: translate3d },
  contained: { parent: 'will-change:transform;contain:strict', label: 'will-change:transform;contain:layout paint style', box: 'background:#0008;border-radius:3px', move: translate2d },
  'parent opaque': { parent: 'will-change:transform', label: '', box: 'background:#1b2a33', move: translate2d },
  // A layer each, opaque and square: no blending of the label's box.
  opaque: { parent: '', label: 'will-change:transform', box: 'background:#1b2a33', move: translate2d },
} as const;
export type LabelLook = keyof typeof LABEL_LOOKS;
let look: LabelLook = 'parent';

function translate2d(x: number, y: number): string {
  return `translate(${x}px, ${y}px)`;
}
function translate3d(x: number, y: number): string {
  return `translate3d(${x}px, ${y}px, 0)`;
}

let labelLayer: HTMLDivElement | null = null;

function labelCss(): string {
  const l = LABEL_LOOKS[look];
  return `position:absolute;left:0;top:0;visibility:hidden;font:12px sans-serif;color:#fff;padding:2px 6px;white-space:nowrap;${l.box};${l.label}`;
}

function setLabelLook(name: LabelLook): void {
  look = name;
  if (labelLayer) labelLayer.style.cssText = `position:absolute;inset:0;pointer-events:none;overflow:hidden;${LABEL_LOOKS[look].parent}`;
  for (const el of labels) el.style.cssText = labelCss();
  written.length = 0;
}

/** Labels as the viewer lays them: one element each, moved to the pass's screen position in whole pixels, written only when that changes. */
function moveLabels(): void {
  const at = manager.getVehicleLabelScreenPositions();
  const move = LABEL_LOOKS[look].move;
  for (let i = 0; i < labels.length; i++) {
    const p = at.get(`v${i}`);
    const el = labels[i];
    const last = (written[i] ??= { x: NaN, y: NaN });
    if (!p) {
      if (!Number.isNaN(last.x)) el.style.visibility = 'hidden';
      last.x = last.y = NaN;
      continue;
    }
    const x = Math.round(p.x);
    const y = Math.round(p.y - p.taillePx / 2 - 18);
    if (x === last.x && y === last.y) continue;
    if (Number.isNaN(last.x)) el.style.visibility = 'visible';
    last.x = x;
    last.y = y;
    el.style.transform = move(x, y);
  }
}

async function setUp(): Promise<void> {
  const { mesh, origin } = tiledSeamount(4000);
  const view = document.getElementById('vue')!;
  replaceTiming({
    // A frame clock far from zero, so a trail can be laid down with 250 s of history.
    now: () => performance.now() + 1e6,
    requestFrame: (step) =>
      requestAnimationFrame((t) => {
        const start = performance.now();
        if (orbiting) orbit += ORBIT_STEP;
        manager.camera.position.set(summit.x + 1000 * Math.sin(orbit), summit.y + 1000, summit.z + 1000 * Math.cos(orbit));
        manager.controls.target.copy(summit);
        passThisFrame = 0;
        step(t);
        if (placeLabels) moveLabels();
        const work = performance.now() - start;
        if (synced) {
          const gl = manager.renderer.getContext();
          gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
        }
        if (recording) {
          const r = manager.renderer.info.render;
          samples.push({ start, work, pass: passThisFrame, calls: r.calls, triangles: r.triangles, lines: r.lines });
        }
      }),
  });
  manager = new SceneManager(view);
  manager.controls.enableDamping = false;
  manager.addLayer('t', mesh, origin);
  const projector = manager.repere('t')!.projector;
  // The seamount's summit (see the grid's formula).
  const [x, , z] = projector.toSceneLocal(-28.5 + 2 * 0.55, 37.2 + 2 * 0.45, 0);
  summit = new THREE.Vector3(x, 0, z);
  for (let i = 0; i < 40 && manager.sonderRelief(x, z) === null; i++) await nextFrame();
  summit.y = manager.sonderRelief(x, z) ?? -1356;
  const pass = manager.vehicles.runPass.bind(manager.vehicles);
  manager.vehicles.runPass = (now, seconds) => {
    if (frozen) return;
    const s = performance.now();
    pass(now, seconds);
    passThisFrame += performance.now() - s;
  };
  labelLayer = document.createElement('div');
  for (let i = 0; i < VEHICLES; i++) {
    const el = document.createElement('div');
    el.textContent = i % 4 === 0 ? `Vessel ${i}` : `ROV ${i}`;
    labels.push(el);
    labelLayer.append(el);
  }
  setLabelLook(look);
  view.append(labelLayer);
  const [rov, boat] = await Promise.all(['halvard_rov.glb', 'boat.glb'].map(async (f) => new Uint8Array(await (await fetch(`/resources/${f}`)).arrayBuffer())));
  builtinBytes = { '__builtin__:rov': rov, '__builtin__:vessel': boat };
}

/** The built-in models into the cache, as the host's file reader gives them in the app (the cache lets them go with the last vehicle). */
async function loadBuiltins(): Promise<void> {
  for (const [key, bytes] of Object.entries(builtinBytes)) await manager.ensureModelAssetLoaded(key, 'glb', bytes);
}

/** Vehicles drawn with their models, not the placeholder. */
const modelsAttached = () => Array.from({ length: VEHICLES }, (_, i) => manager.drawn.vehicleFleet.cleModele(`v${i}`)).filter(Boolean).length;

interface Track {
  centre: THREE.Vector3;
  phase: number;
  depth: number;
  vessel: boolean;
}
let tracks: Track[] = [];

function trackOf(i: number): Track {
  const ring = Math.floor(i / 5);
  const a = (i % 5) * ((2 * Math.PI) / 5) + ring;
  const r = 250 + ring * 220;
  const centre = new THREE.Vector3(summit.x + r * Math.cos(a), 0, summit.z + r * Math.sin(a));
  const vessel = i % 4 === 0;
  // 30 m over the highest seabed of its circle.
  let ground = -Infinity;
  for (let k = 0; k < 32; k++) {
    const g = manager.sonderRelief(centre.x + CIRCLE_M * Math.cos((k / 32) * 2 * Math.PI), centre.z + CIRCLE_M * Math.sin((k / 32) * 2 * Math.PI));
    ground = Math.max(ground, g ?? summit.y);
  }
  return { centre, phase: i, depth: vessel ? 0 : -(ground + 30), vessel };
}

function placeAt(track: Track, t: number): { x: number; z: number; headingDeg: number } {
  const a = t * RAD_PER_MS + track.phase;
  // Moving anticlockwise seen from above: heading is the tangent, clockwise from north (−z).
  const x = track.centre.x + CIRCLE_M * Math.cos(a);
  const z = track.centre.z + CIRCLE_M * Math.sin(a);
  const dx = -Math.sin(a);
  const dz = Math.cos(a);
  return { x, z, headingDeg: ((Math.atan2(dx, -dz) * 180) / Math.PI + 360) % 360 };
}

function stateOf(i: number, t: number): VehicleState {
  const track = tracks[i];
  const { x, z, headingDeg } = placeAt(track, t);
  const g = manager.repere('t')!.projector.toGeodetic(x, -z, 0);
  return { vehicleId: `v${i}`, timestamp: t, positionTimestamp: t, lat: g.lat, lon: g.lon, depth: track.depth, hasDepth: true, headingDeg, pitchDeg: 0, rollDeg: 0, speedKn: 2, source: 'GGA' };
}

async function addVehicles(): Promise<void> {
  await loadBuiltins();
  if (tracks.length === 0) tracks = Array.from({ length: VEHICLES }, (_, i) => trackOf(i));
  const fleet = manager.drawn.vehicleFleet;
  const wall = Date.now();
  const clock = timing.now();
  for (let i = 0; i < VEHICLES; i++) {
    const id = `v${i}`;
    const track = tracks[i];
    manager.addVehicleRenderEntry(id, track.vessel ? 'vessel' : 'rov');
    manager.setVehicleLayer(id, 't');
    // 10 Hz telemetry: the source holds one state per 100 ms and gives it until the next.
    let held: VehicleState | null = null;
    manager.setVehicleStateProvider(id, () => {
      const t = Math.floor(Date.now() / 100) * 100;
      if (held?.timestamp !== t) held = stateOf(i, t);
      return held;
    });
    const y = -track.depth;
    manager.setSimulatorRoute(
      id,
      Array.from({ length: 50 }, (_, k) => ({ x: track.centre.x + CIRCLE_M * Math.cos((k / 50) * 2 * Math.PI), y, z: track.centre.z + CIRCLE_M * Math.sin((k / 50) * 2 * Math.PI) })),
      true,
    );
    manager.setVehicleCameraConfigProvider(id, () => ({
      optics: { focalLengthMm: 4, sensorWidthMm: 6, sensorHeightMm: 4.5, portType: 'flat', waterRefractiveIndex: 1.34 },
      mount: { x: 0, y: 0, z: -1, headingDeg: 0, pitchDeg: -60, rollDeg: 0 },
      fovConeVisible: conesShown && !track.vessel,
    }));
    // A full trail: the last 250 s of the same circle, one point each 500 ms, on the frame clock.
    for (let k = TRAIL_POINTS; k > 0; k--) {
      const p = placeAt(track, wall - k * TRAIL_STEP_MS);
      fleet.appendTrailPoint(id, p.x, y, p.z, clock - k * TRAIL_STEP_MS - 1, 1);
    }
  }
  placeLabels = labelsWanted;
}

function removeVehicles(): void {
  for (let i = 0; i < VEHICLES; i++) manager.removeVehicleRenderEntry(`v${i}`);
  placeLabels = false;
  for (const el of labels) el.style.visibility = 'hidden';
  written.length = 0;
}

/** Frames after the settling ones; from `at` on the orbit when given, so the sides compared see the same views. */
async function block(frames: number, at?: number, settle = 10): Promise<Block> {
  if (at !== undefined) orbit = at;
  for (let i = 0; i < settle; i++) await nextFrame();
  samples = [];
  await window.benchCpuMark?.();
  recording = true;
  while (samples.length < frames + 1) await nextFrame();
  recording = false;
  const cpu = await window.benchCpuMark?.();
  const intervals = samples.slice(1).map((s, i) => s.start - samples[i].start);
  return {
    intervalMs: quantile(intervals, 0.5),
    workMs: quantile(samples.map((s) => s.work), 0.5),
    // A pass is near the page clock's 0.1 ms step: the mean of the block.
    passMs: samples.reduce((t, s) => t + s.pass, 0) / samples.length,
    calls: quantile(samples.map((s) => s.calls), 0.5),
    triangles: quantile(samples.map((s) => s.triangles), 0.5),
    lines: quantile(samples.map((s) => s.lines), 0.5),
    ...(cpu ? { gpuCpuMs: cpu.gpu / samples.length, rendererCpuMs: cpu.renderer / samples.length } : {}),
  };
}

const counts = () => {
  const info = manager.renderer.info;
  return { geometries: info.memory.geometries, textures: info.memory.textures, programs: info.programs?.length ?? 0 };
};

/** Alternating blocks with and without the vehicles, the order turning each round; `renderer.info` around them. */
async function run(rounds: number, frames: number, labelMode: LabelLook | 'none' = 'parent') {
  if (!manager) await setUp();
  labelsWanted = labelMode !== 'none';
  if (labelMode !== 'none') setLabelLook(labelMode);
  // The terrain's levels and trees settle before anything is timed.
  for (let i = 0; i < 30; i++) await nextFrame();
  const none = counts();
  const out = { with: [] as Block[], without: [] as Block[], before: none, withVehicles: none, after: none, trailPoints: 0, labelsShown: 0, modelsAttached: [] as number[] };
  // First, with a still camera so no terrain level changes between the counts.
  orbiting = false;
  for (let i = 0; i < 20; i++) await nextFrame();
  out.before = counts();
  await addVehicles();
  for (let i = 0; i < 20; i++) await nextFrame();
  out.withVehicles = counts();
  removeVehicles();
  for (let i = 0; i < 5; i++) await nextFrame();
  out.after = counts();
  orbiting = true;

  // Each round's two blocks fly the same stretch of the orbit: the terrain drawn differs along it.
  const from = orbit;
  for (let i = 0; i < rounds; i++) {
    for (const side of sideOrder(['with', 'without'], i)) {
      if (side === 'with') await addVehicles();
      out[side].push(await block(frames, from + i * ORBIT_STEP * (frames + 11)));
      if (side === 'with') {
        out.modelsAttached.push(modelsAttached());
        out.trailPoints = manager.drawn.vehicleFleet.getTrailPoints('v1').length;
        out.labelsShown = labels.filter((el) => el.style.visibility !== 'hidden').length;
        removeVehicles();
      }
    }
  }
  return out;
}

/** Hides what the camera would draw of the fleet's models: every mesh of its group but the lines. */
function hideBodies(): void {
  manager.drawn.vehicleFleet.group.traverse((o) => (o as THREE.Mesh).isMesh && o.layers.set(31));
}

function hideLines(): void {
  for (let i = 0; i < VEHICLES; i++) {
    manager.setVehicleTrailVisible(`v${i}`, false);
    manager.setSimulatorRoute(`v${i}`, null, false);
  }
}

function hideLabels(): void {
  placeLabels = false;
  for (const el of labels) el.style.visibility = 'hidden';
  written.length = 0;
}

/** Once the models are attached, so the hidden ones stay hidden. */
async function added(cones: boolean): Promise<void> {
  conesShown = cones;
  await addVehicles();
  for (let i = 0; i < 3; i++) await nextFrame();
}

/** Each part of the fleet shown alone with the pass running, beside none and the whole fleet. */
const variants: Record<string, () => Promise<void>> = {
  none: async () => removeVehicles(),
  all: () => added(true),
  'pass only': async () => {
    await added(false);
    hideBodies();
    hideLines();
    hideLabels();
  },
  'models only': async () => {
    await added(false);
    hideLines();
    hideLabels();
  },
  'trails and routes only': async () => {
    await added(false);
    hideBodies();
    hideLabels();
  },
  // The two kinds of line apart: 500-point trails against 50-point routes, to see whether the cost follows the segments.
  'trails only': async () => {
    await added(false);
    hideBodies();
    hideLabels();
    for (let i = 0; i < VEHICLES; i++) manager.setSimulatorRoute(`v${i}`, null, false);
  },
  'routes only': async () => {
    await added(false);
    hideBodies();
    hideLabels();
    for (let i = 0; i < VEHICLES; i++) manager.setVehicleTrailVisible(`v${i}`, false);
  },
  'cones only': async () => {
    await added(true);
    hideBodies();
    hideLines();
    hideLabels();
  },
  'labels only': async () => {
    await added(false);
    hideBodies();
    hideLines();
  },
};

/**
 * Where the cost goes: the vehicles' pass with one of their parts shown at a time (the rest
 * hidden), beside the bare scene and the whole fleet, in blocks whose order turns each round.
 */
async function parts(rounds: number, frames: number) {
  if (!manager) await setUp();
  for (let i = 0; i < 30; i++) await nextFrame();
  const out: Record<string, Block[]> = {};
  const from = orbit;
  for (let r = 0; r < rounds; r++) {
    const names = Object.keys(variants);
    for (const name of sideOrder(names, r)) {
      await variants[name]();
      (out[name] ??= []).push(await block(frames, from + r * ORBIT_STEP * (frames + 11)));
      removeVehicles();
      conesShown = true;
    }
  }
  return out;
}

/**
 * Freezes the fleet as drawn: no pass (so no providers, trail or route writes, label positions
 * or cone ticks) and no instance sync after the world matrices; three draws the same objects.
 */
function freeze(): void {
  frozen = true;
  const group = manager.drawn.vehicleFleet.group;
  group.updateMatrixWorld = (force?: boolean) => THREE.Object3D.prototype.updateMatrixWorld.call(group, force);
}

function thaw(): void {
  frozen = false;
  delete (manager.drawn.vehicleFleet.group as Partial<THREE.Group>).updateMatrixWorld;
}

/**
 * The floor of the fleet's cost: the bare scene, the fleet drawn with nothing of ours running
 * for it, and the full fleet (labels as positions only), the order turning each round, every
 * block of a round on the same stretch of the orbit. `split` adds the frozen models and the
 * frozen lines each drawn alone.
 */
async function floor(rounds: number, frames: number, split = false) {
  if (!manager) await setUp();
  labelsWanted = false;
  for (let i = 0; i < 30; i++) await nextFrame();
  const sides = ['bare', 'drawn only', 'full', ...(split ? (['drawn models only', 'drawn lines only'] as const) : [])];
  const out: Record<string, Block[]> = Object.fromEntries(sides.map((s) => [s, []]));
  const modelsAttachedDrawn: number[] = [];
  const from = orbit;
  for (let r = 0; r < rounds; r++) {
    for (const side of sideOrder(sides, r)) {
      const at = from + r * ORBIT_STEP * (frames + 11);
      if (side !== 'bare') {
        await addVehicles();
        if (side !== 'full') {
          // Placed where the full side's first frame puts them, then left alone.
          orbit = at;
          for (let i = 0; i < 3; i++) await nextFrame();
          if (side === 'drawn models only') hideLines();
          if (side === 'drawn lines only') hideBodies();
          freeze();
          if (side === 'drawn only') modelsAttachedDrawn.push(modelsAttached());
        }
      }
      out[side].push(await block(frames, at));
      thaw();
      removeVehicles();
    }
  }
  return { blocks: out, modelsAttached: modelsAttachedDrawn };
}

/**
 * The same three sides in short blocks, switched without building or removing anything: one
 * fleet stays in the scene, hidden (bare), frozen and shown (drawn only) or running (full).
 * Short blocks in turn meet the same load from the rest of the machine more often than long ones.
 */
async function floorToggled(rounds: number, frames: number, culled = false) {
  if (!manager) await setUp();
  labelsWanted = false;
  for (let i = 0; i < 30; i++) await nextFrame();
  await addVehicles();
  for (let i = 0; i < 20; i++) await nextFrame();
  const group = manager.drawn.vehicleFleet.group;
  // The vessels sail out of this view: without their instanced draw is what culling them could save at most.
  const vessels = group.children.filter((o) => (o as THREE.InstancedMesh).isInstancedMesh && (o as THREE.InstancedMesh).count === VEHICLES / 4);
  const sides = ['bare', 'drawn only', 'full', ...(culled ? ['drawn, vessels left out'] : [])];
  const out: Record<string, Block[]> = Object.fromEntries(sides.map((s) => [s, []]));
  const from = orbit;
  for (let r = 0; r < rounds; r++) {
    const at = from + (r % 50) * ORBIT_STEP * (frames + 3);
    for (const side of sideOrder(sides, r)) {
      if (side === 'full') thaw();
      else freeze();
      group.visible = side !== 'bare';
      for (const o of vessels) o.layers.set(side === 'drawn, vessels left out' ? 31 : 0);
      out[side].push(await block(frames, at, 3));
    }
  }
  for (const o of vessels) o.layers.set(0);
  thaw();
  group.visible = true;
  const attached = modelsAttached();
  removeVehicles();
  return { blocks: out, modelsAttached: [attached] };
}

/** The vehicles' side in three steps, so a profiler can watch the frames only. */
const profiling = {
  async on(withVehicles: boolean) {
    if (!manager) await setUp();
    if (withVehicles) await addVehicles();
    // Shaders compile and buffers upload in the first frames.
    await block(20);
  },
  /** The vehicles with only their labels shown (the pass running, bodies, lines and cones hidden), in one way of moving them. */
  async labels(name: LabelLook) {
    if (!manager) await setUp();
    setLabelLook(name);
    conesShown = false;
    await addVehicles();
    for (let i = 0; i < 3; i++) await nextFrame();
    hideBodies();
    hideLines();
    await block(20);
  },
  /** One of the parts' variants, settled. */
  async part(name: string) {
    if (!manager) await setUp();
    await variants[name]();
    await block(20);
  },
  frames: (frames: number) => block(frames),
  off: () => {
    removeVehicles();
    conesShown = true;
  },
};

declare global {
  interface Window {
    runVehicleBench: typeof run;
    runVehicleParts: typeof parts;
    runVehicleFloor: typeof floor;
    runVehicleFloorToggled: typeof floorToggled;
    /** Set by a driver that reads the browser's CPU time: the time since its last call. */
    benchCpuMark?: () => Promise<{ gpu: number; renderer: number } | null>;
    profileVehicles: typeof profiling;
  }
}
window.profileVehicles = profiling;
window.runVehicleBench = run;
window.runVehicleParts = parts;
window.runVehicleFloor = floor;
window.runVehicleFloorToggled = floorToggled;
