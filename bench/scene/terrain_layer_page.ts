// The page the terrain layer figures load: the 4000 × 4000 seamount grid of the terrain benches,
// tiled once by the real tiler, then drawn through `addLayer` by the scene manager ("manager") or
// by a bare three.js loop with the same renderer options, lights, fog, material and the levels the
// layer rule picks, each geometry built the stock way ("bare"). Three figures: frames at three
// poses, the zoom from fit-all to 300 m, and the memory of a layer and of 20 openings.
import * as THREE from 'three';
import { createTerrainMaterial, type TerrainChunk, type TerrainMesh } from '../../web/terrain/index';
import { replaceTiming, SceneManager } from '../../web/scene/index';
import { timeFrameSteps } from './frameStepTimes';
import { oneObjectPerProgram } from '../../web/scene/warmUpObjects';
import { fitBox } from '../../web/scene/terrain/framing';
import { LevelPass } from '../../web/scene/terrain/levelPass';
import { pixelsPerMetre } from '../../web/scene/terrain/lodRule';
import { positionsBox } from '../../web/scene/terrain/chunkGeometry';
import { fogRange, grownFarPlane } from '../../web/scene/viewLook';
import { nextFrame, quantile, tiledSeamount } from './seamountScene';
import { bareGeometry, rebuildSplit } from './terrain_rebuild_split';
import { sideOrder } from '../lib/alternate.mjs';

type Side = 'manager' | 'bare';
type Look = 'terrain' | 'standIn';
const FOV = 50;
const THROTTLE_MS = 150;

// GPU buffer bytes alive, from every buffer the page's WebGL contexts hold.
const bufferBytes = new Map<WebGLBuffer, number>();
const gl2 = WebGL2RenderingContext.prototype;
const bufferData = gl2.bufferData;
gl2.bufferData = function (this: WebGL2RenderingContext, ...args: unknown[]) {
  const buffer = this.getParameter(args[0] === this.ELEMENT_ARRAY_BUFFER ? this.ELEMENT_ARRAY_BUFFER_BINDING : this.ARRAY_BUFFER_BINDING) as WebGLBuffer | null;
  const data = args[1];
  const bytes = typeof data === 'number' ? data : ((data as ArrayBufferView | null)?.byteLength ?? 0);
  if (buffer) bufferBytes.set(buffer, bytes);
  uploadedBytes += bytes;
  return (bufferData as (...a: unknown[]) => void).apply(this, args);
} as typeof gl2.bufferData;
const deleteBuffer = gl2.deleteBuffer;
gl2.deleteBuffer = function (this: WebGL2RenderingContext, buffer: WebGLBuffer | null) {
  if (buffer) bufferBytes.delete(buffer);
  return deleteBuffer.call(this, buffer);
};
const bufferSubData = gl2.bufferSubData;
gl2.bufferSubData = function (this: WebGL2RenderingContext, ...args: unknown[]) {
  uploadedBytes += (args[2] as ArrayBufferView | null)?.byteLength ?? 0;
  return (bufferSubData as (...a: unknown[]) => void).apply(this, args);
} as typeof gl2.bufferSubData;
/** Bytes handed to the GPU since the page loaded, to tell each frame's uploads. */
let uploadedBytes = 0;
const gpuBytes = () => [...bufferBytes.values()].reduce((a, b) => a + b, 0);

// With ?profile=steps: the manager's frame steps timed one by one while a sweep records.
let timingSteps = false;
const stepTimes = timeFrameSteps(() => timingSteps);

/**
 * Waits for the GPU to finish every command sent so far: under SwiftShader the draws are run only
 * when something needs their pixels (else at the display's next swap, seconds later at fit-all).
 */
function gpuIdle(renderer: THREE.WebGLRenderer): number {
  const start = performance.now();
  const gl = renderer.getContext();
  gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
  return performance.now() - start;
}

/** The JS heap in use (precise with --enable-precise-memory-info): a fall between frames is a collection. */
const heapUsed = () => (performance as unknown as { memory?: { usedJSHeapSize: number } }).memory?.usedJSHeapSize ?? 0;

/** What ran outside the frame callbacks: ray-tree slices, their time and count since the last frame. */
const between = { treeMs: 0, treeSlices: 0 };

// ?synced=1: every drawn frame waits for its GPU work, so its interval holds what it cost.
const syncFrames = new URLSearchParams(location.search).get('synced') === '1';

let mesh: TerrainMesh | null = null;
let meshBytes = 0;

function tiled(): TerrainMesh {
  if (mesh) return mesh;
  const started = performance.now();
  mesh = tiledSeamount(4000).mesh;
  const { chunks } = mesh;
  for (const c of chunks) for (const l of c.lods) meshBytes += l.positions.byteLength + l.indices.byteLength + l.elevations.byteLength + l.edgeFade.byteLength;
  console.log(`tiled ${chunks.length} chunks in ${((performance.now() - started) / 1000).toFixed(1)} s`);
  return mesh;
}

const container = () => document.getElementById('vue')!;

function meshBox(m: TerrainMesh): THREE.Box3 {
  const box = new THREE.Box3();
  for (const c of m.chunks) box.union(positionsBox(c.lods[c.lods.length - 1].positions));
  return box;
}

interface Pose {
  name: string;
  position: THREE.Vector3;
  target: THREE.Vector3;
}

function fitPose(box: THREE.Box3): Pose {
  const el = container();
  const fit = fitBox(box, { fovDeg: FOV, aspect: el.clientWidth / el.clientHeight, width: el.clientWidth, height: el.clientHeight, occlusion: { gauche: 0, droite: 0, haut: 0 } })!;
  return { name: 'fit-all', position: fit.position, target: fit.centre };
}

function poses(box: THREE.Box3): Pose[] {
  const c = box.getCenter(new THREE.Vector3());
  const ground = new THREE.Vector3(c.x, box.min.y + 0.6 * (box.max.y - box.min.y), c.z);
  return [
    fitPose(box),
    { name: 'oblique 2 km', position: ground.clone().add(new THREE.Vector3(0, 1414, 1414)), target: ground },
    { name: 'grazing 100 m', position: new THREE.Vector3(c.x, box.min.y + 300, c.z + 6000), target: new THREE.Vector3(c.x, box.min.y, c.z - 3000) },
  ];
}

/** The full-detail seabed under (x, z), else the box's centre height. */
function groundUnder(m: TerrainMesh, box: THREE.Box3, x: number, z: number): THREE.Vector3 {
  const ray = new THREE.Raycaster(new THREE.Vector3(x, box.max.y + 10, z), new THREE.Vector3(0, -1, 0));
  for (const chunk of m.chunks) {
    const lod = chunk.lods[0];
    const b = positionsBox(lod.positions);
    if (x < b.min.x || x > b.max.x || z < b.min.z || z > b.max.z) continue;
    const g = new THREE.BufferGeometry();
    g.setAttribute('position', new THREE.BufferAttribute(lod.positions, 3));
    g.setIndex(new THREE.BufferAttribute(lod.indices, 1));
    const hit = ray.intersectObject(new THREE.Mesh(g, new THREE.MeshBasicMaterial({ side: THREE.DoubleSide })))[0];
    if (hit) return hit.point;
  }
  return box.getCenter(new THREE.Vector3());
}

/**
 * Zoom from fit-all to 300 m from the seabed under the centre at a fixed pace (toward the box's
 * centre, inside the seamount, the last two thirds of the zoom drew nothing).
 */
function sweepPoses(box: THREE.Box3, count: number): Pose[] {
  const fit = fitPose(box);
  const ground = groundUnder(tiled(), box, fit.target.x, fit.target.z);
  const dir = fit.position.clone().sub(ground);
  const d0 = dir.length();
  dir.normalize();
  return Array.from({ length: count }, (_, i) => ({
    name: `sweep ${i}`,
    position: ground.clone().addScaledVector(dir, d0 * (300 / d0) ** (i / (count - 1))),
    target: ground,
  }));
}

function standIn(): THREE.MeshStandardMaterial {
  return new THREE.MeshStandardMaterial({ color: 0x7a8c99, roughness: 0.9 });
}

function stockGeometry(chunk: TerrainChunk, level: number): THREE.BufferGeometry {
  const g = bareGeometry(chunk, level);
  g.computeVertexNormals();
  g.computeBoundingBox();
  g.computeBoundingSphere();
  return g;
}

/** The radius of the sphere the manager's fog reads: the box of every chunk's bounding sphere. */
function chunksSphereRadius(m: TerrainMesh): number {
  const box = new THREE.Box3();
  const v = new THREE.Vector3();
  for (const { center: c, boundingRadius: r } of m.chunks) {
    box.expandByPoint(v.set(c[0] - r, c[1] - r, c[2] - r));
    box.expandByPoint(v.set(c[0] + r, c[1] + r, c[2] + r));
  }
  return box.min.distanceTo(box.getCenter(v)) || 100;
}

/**
 * One frame: its start, main-thread work, draw calls, the level pass's own time and the chunks it
 * switched; the bytes it handed to the GPU, its wait for the GPU (synced), the ray-tree slices run
 * since the frame before, and the heap at its start and end.
 */
interface FrameSample {
  start: number;
  work: number;
  calls: number;
  pass: number;
  swaps: number;
  uploaded: number;
  syncMs: number;
  treeMsBefore: number;
  treeSlicesBefore: number;
  heapStart: number;
  heapEnd: number;
}

/** Times a frame: `body` runs it and returns the pass's time, switches and draw calls; the GPU wait follows when synced. */
function timedFrame(recording: boolean, samples: FrameSample[], renderer: () => THREE.WebGLRenderer, body: () => { pass: number; swaps: number; calls: number }): void {
  const start = performance.now();
  const heapStart = heapUsed();
  const uploadedBefore = uploadedBytes;
  const treeMsBefore = between.treeMs;
  const treeSlicesBefore = between.treeSlices;
  between.treeMs = 0;
  between.treeSlices = 0;
  const { pass, swaps, calls } = body();
  const work = performance.now() - start;
  const syncMs = syncFrames ? gpuIdle(renderer()) : 0;
  if (recording) {
    samples.push({ start, work, calls, pass, swaps, uploaded: uploadedBytes - uploadedBefore, syncMs, treeMsBefore, treeSlicesBefore, heapStart, heapEnd: heapUsed() });
  }
}

/** One drawing side: a scene, its loop timed frame by frame, and a way to set the pose. */
interface Stage {
  camera: THREE.PerspectiveCamera;
  renderer: THREE.WebGLRenderer;
  setPose(pose: Pose): void;
  levels(): number[];
  /** Per frame: its start, its main-thread work, draw calls, the level pass's own time and the chunks it switched. */
  samples: FrameSample[];
  /** Whether the frames draw yet (the manager holds them through its shader warm-up). */
  drawing(): boolean;
  recording: boolean;
  dispose(): void;
}

function managerStage(m: TerrainMesh, look: Look): Stage {
  const samples: Stage['samples'] = [];
  let manager: SceneManager | null = null;
  const stage: Stage = {
    samples,
    recording: false,
    camera: null!,
    renderer: null!,
    setPose(pose) {
      manager!.camera.position.copy(pose.position);
      manager!.controls.target.copy(pose.target);
      manager!.camera.lookAt(pose.target);
      manager!.controls.update();
      manager!.updateFog(performance.now(), true);
    },
    levels: () => manager!.terrain.layers.get('t')!.entries.map((e) => e.currentLod),
    drawing: () => manager!.warmUp.rendusSuspendus === 0,
    dispose() {
      restore();
      manager!.dispose();
    },
  };
  let pass = 0;
  let swaps = 0;
  const restore = replaceTiming({
    requestFrame: (step) =>
      requestAnimationFrame((t) =>
        timedFrame(stage.recording, samples, () => manager!.renderer as THREE.WebGLRenderer, () => {
          pass = 0;
          swaps = 0;
          step(t);
          return { pass, swaps, calls: manager!.renderer.info.render.calls };
        }),
      ),
  });
  manager = new SceneManager(container());
  const terrain = manager.terrain;
  const updateLod = terrain.updateLod.bind(terrain);
  terrain.updateLod = (...args) => {
    const s = performance.now();
    const n = updateLod(...args);
    pass += performance.now() - s;
    swaps += n;
    return n;
  };
  const buildRayTrees = terrain.buildRayTrees.bind(terrain);
  terrain.buildRayTrees = (...args) => {
    const s = performance.now();
    const left = buildRayTrees(...args);
    between.treeMs += performance.now() - s;
    between.treeSlices += 1;
    return left;
  };
  manager.addLayer('t', m);
  // ?without=sea,ruler (a closer look only): the layer's sea volume or depth ruler left undrawn.
  const without = new URLSearchParams(location.search).get('without')?.split(',') ?? [];
  const layer = manager.terrain.layers.get('t')!;
  if (without.includes('sea') && layer.water) layer.water.group.visible = false;
  if (without.includes('ruler') && manager.terrain.echelleProfondeur) manager.terrain.echelleProfondeur.group.visible = false;
  if (look === 'standIn') {
    layer.batch.material = standIn();
  }
  stage.camera = manager.camera;
  stage.renderer = manager.renderer as THREE.WebGLRenderer;
  return stage;
}

function bareStage(m: TerrainMesh, look: Look): Stage {
  const el = container();
  const renderer = new THREE.WebGLRenderer({ antialias: true, logarithmicDepthBuffer: true });
  renderer.setPixelRatio(Math.min(devicePixelRatio, 2));
  renderer.setSize(el.clientWidth, el.clientHeight);
  el.append(renderer.domElement);
  const scene = new THREE.Scene();
  scene.background = new THREE.Color(0x0b0d11);
  scene.fog = new THREE.Fog(0x0b0d11, 800, 30_000);
  const camera = new THREE.PerspectiveCamera(FOV, el.clientWidth / el.clientHeight, 0.5, 200_000);
  scene.add(new THREE.HemisphereLight(0x8fb2c9, 0x2a3a44, 0.55));
  const headlight = new THREE.DirectionalLight(0xffffff, 1.1);
  headlight.target.position.set(0, 0, -1);
  camera.add(headlight, headlight.target);
  scene.add(camera);
  const material = look === 'standIn' ? standIn() : createTerrainMaterial(m.elevationRange, 'deep', { supportsEdgeFade: true });
  if (look === 'terrain') (material as ReturnType<typeof createTerrainMaterial>).setCourbeTons(true);
  const pass = new LevelPass(m.chunks);
  const range = Math.max(1, m.elevationRange.max - m.elevationRange.min);
  const current = m.chunks.map((c) => c.lods.length - 1);
  const meshes = m.chunks.map((c, i) => {
    const mesh = new THREE.Mesh(stockGeometry(c, current[i]), material);
    mesh.matrixAutoUpdate = false;
    scene.add(mesh);
    return mesh;
  });
  const sphereRadius = chunksSphereRadius(m);
  let lastLod = 0;
  const samples: Stage['samples'] = [];
  let running = true;
  const stage: Stage = {
    samples,
    recording: false,
    camera,
    renderer,
    setPose(pose) {
      camera.position.copy(pose.position);
      camera.lookAt(pose.target);
      // The manager's fog and far-plane rule, so both sides cull and shade the same chunks.
      const d = camera.position.distanceTo(pose.target);
      const fog = fogRange(d, sphereRadius, false);
      (scene.fog as THREE.Fog).near = fog.near;
      (scene.fog as THREE.Fog).far = fog.far;
      camera.far = grownFarPlane(camera.far, d, sphereRadius);
      camera.updateProjectionMatrix();
      camera.updateMatrixWorld();
    },
    levels: () => [...current],
    drawing: () => true,
    dispose() {
      running = false;
      for (const mesh of meshes) mesh.geometry.dispose();
      material.dispose();
      renderer.dispose();
      renderer.forceContextLoss();
      renderer.domElement.remove();
    },
  };
  const tick = (now: number) => {
    if (!running) return;
    timedFrame(stage.recording, samples, () => renderer, () => frame(now));
    requestAnimationFrame(tick);
  };
  const frame = (now: number) => {
    const start = performance.now();
    let swaps = 0;
    // The same rule on the same throttle as the layer, geometries built the stock way.
    if (now - lastLod >= THROTTLE_MS) {
      lastLod = now;
      const p = camera.position;
      const levels = pass.choose(p.x, p.y, p.z, pixelsPerMetre(el.clientHeight, FOV), 1, range);
      for (let i = 0; i < meshes.length; i++) {
        if (levels[i] === current[i]) continue;
        meshes[i].geometry.dispose();
        meshes[i].geometry = stockGeometry(m.chunks[i], levels[i]);
        current[i] = levels[i];
        swaps += 1;
      }
    }
    const passMs = performance.now() - start;
    renderer.render(scene, camera);
    return { pass: passMs, swaps, calls: renderer.info.render.calls };
  };
  requestAnimationFrame(tick);
  return stage;
}

const stageFor = (side: Side, look: Look) => (side === 'manager' ? managerStage(tiled(), look) : bareStage(tiled(), look));

interface PoseFigures {
  pose: string;
  medianMs: number;
  p95Ms: number;
  mainThreadMs: number;
  drawCalls: number;
  levels: number[];
}

/**
 * Draws until a held pose's levels have all landed: the same levels over three level passes
 * (150 ms apart), at least ten frames. The manager lands a large change over many passes under its
 * rebuild budget, so a fixed wait measured it mid-change (other levels than the bare loop's, and
 * its rebuilds inside the timed frames).
 */
async function settleLevels(stage: Stage): Promise<void> {
  const same = (a: number[], b: number[]) => a.length === b.length && a.every((l, i) => l === b[i]);
  let last = stage.levels();
  let steady = 0;
  let next = performance.now() + THROTTLE_MS;
  const latest = performance.now() + 60_000;
  for (let i = 0; (i < 10 || steady < 3) && performance.now() < latest; i++) {
    await nextFrame();
    if (performance.now() < next) continue;
    next = performance.now() + THROTTLE_MS;
    const now = stage.levels();
    steady = same(now, last) ? steady + 1 : 0;
    last = now;
  }
}

async function frames(side: Side, look: Look, count: number): Promise<PoseFigures[]> {
  const m = tiled();
  const stage = stageFor(side, look);
  const out: PoseFigures[] = [];
  for (const pose of poses(meshBox(m))) {
    stage.setPose(pose);
    await settleLevels(stage);
    stage.samples.length = 0;
    stage.recording = true;
    while (stage.samples.length < count + 1) await nextFrame();
    stage.recording = false;
    const s = stage.samples;
    const intervals = s.slice(1).map((x, i) => x.start - s[i].start);
    out.push({
      pose: pose.name,
      medianMs: quantile(intervals, 0.5),
      p95Ms: quantile(intervals, 0.95),
      mainThreadMs: quantile(s.map((x) => x.work), 0.5),
      drawCalls: s.at(-1)!.calls,
      levels: stage.levels(),
    });
  }
  stage.dispose();
  return out;
}

/** Settles one pose and draws on; `stop()` ends it (the Node side profiles the frames between). */
let held: { stage: Stage } | null = null;
async function holdPose(side: Side, look: Look, poseIndex: number) {
  const stage = stageFor(side, look);
  // -1: where the zoom ends.
  stage.setPose(poseIndex === -1 ? sweepPoses(meshBox(tiled()), 2)[1] : poses(meshBox(tiled()))[poseIndex]);
  await settleLevels(stage);
  held = { stage };
}
async function drawHeld(count: number) {
  for (let i = 0; i < count; i++) await nextFrame();
}
function releasePose() {
  held?.stage.dispose();
  held = null;
}

/**
 * `stopAfter`: only that many of the zoom's poses (a trace's closer look at its first frames);
 * `beforeTimed`: awaited once settled, before the first timed frame (the Node side starts a trace).
 */
async function sweep(side: Side, count: number, { stopAfter = count, beforeTimed }: { stopAfter?: number; beforeTimed?: () => Promise<void> } = {}) {
  const m = tiled();
  const stage = stageFor(side, 'terrain');
  const all = sweepPoses(meshBox(m), count);
  stage.setPose(all[0]);
  // Until two drawn frames in a row take under a second, or (on a few cores, where every fit-all
  // frame takes longer) each within a quarter of the one before it: SwiftShader's first draws of the
  // fit-all levels (and the manager's shader warm-up, which holds its frames) are no part of the zoom.
  let quick = 0;
  let lastMs = Infinity;
  for (let i = 0, last = await nextFrame(); i < 200 && quick < 2; i++) {
    const now = await nextFrame();
    const ms = now - last;
    quick = (ms < 1000 || Math.abs(ms - lastMs) < 0.25 * lastMs) && stage.drawing() ? quick + 1 : 0;
    lastMs = stage.drawing() ? ms : Infinity;
    last = now;
  }
  // Then the same settled start for both sides: every fit-all draw sent so far run, a few frames
  // drawn with the GPU caught up after each, and the GPU idle before the first timed frame.
  for (let i = 0; i < 4; i++) {
    await nextFrame();
    gpuIdle(stage.renderer);
  }
  await beforeTimed?.();
  const programsBefore = stage.renderer.info.programs?.length ?? 0;
  let rebuilt = 0;
  let before = stage.levels();
  stage.samples.length = 0;
  stage.recording = true;
  for (const k of Object.keys(stepTimes)) delete stepTimes[k];
  timingSteps = true;
  for (const [i, pose] of all.slice(0, stopAfter).entries()) {
    // Found again in a trace by its name.
    performance.mark(`zoom pose ${i}`);
    stage.setPose(pose);
    await nextFrame();
    const now = stage.levels();
    rebuilt += now.filter((l, i) => l !== before[i]).length;
    before = now;
  }
  await nextFrame();
  stage.recording = false;
  timingSteps = false;
  // Programs built during the zoom: a level switch should need none.
  const programsBuilt = (stage.renderer.info.programs?.length ?? 0) - programsBefore;
  const s = stage.samples;
  const intervals = s.slice(1).map((x, i) => x.start - s[i].start);
  const work = s.map((x) => x.work);
  const steps = Object.fromEntries(Object.entries(stepTimes).map(([k, v]) => [k, v / s.length]));
  // The draw cost falls a thousandfold from fit-all to 300 m, so a hitch is a frame against
  // the frames around it: its work over the median of the ten either side.
  const spikes = work.map((w, i) => w / quantile(work.slice(Math.max(0, i - 10), i).concat(work.slice(i + 1, i + 11)), 0.5));
  const intervalSpikes = intervals.map((v, i) => v / quantile(intervals.slice(Math.max(0, i - 10), i).concat(intervals.slice(i + 1, i + 11)), 0.5));
  const passes = s.map((x) => x.pass);
  // The frames that switched chunks against their neighbours, as above: what the switching adds.
  const switching = spikes.filter((_, i) => s[i].swaps > 0);
  // A frame's own interval is from its start to the next frame's.
  const switchingIntervals = intervals.filter((_, i) => s[i].swaps > 0);
  const switchingIntervalSpikes = intervalSpikes.filter((_, i) => s[i].swaps > 0);
  stage.dispose();
  return {
    work,
    intervals,
    steps,
    passes,
    swapsByFrame: s.map((x) => x.swaps),
    samples: s,
    callsByFrame: s.map((x) => x.calls),
    passMaxMs: Math.max(...passes),
    passSumMs: passes.reduce((a, b) => a + b, 0),
    switchingSpikeMax: Math.max(...switching),
    switchingFrames: switchingIntervals.length,
    programsBuilt,
    switchingIntervalMaxMs: Math.max(...switchingIntervals),
    switchingIntervalSpikeMax: Math.max(...switchingIntervalSpikes),
    switchingSpikeMedian: quantile(switching, 0.5),
    spikeMax: Math.max(...spikes),
    intervalSpikeMax: Math.max(...intervalSpikes),
    intervalSpikeP99: quantile(intervalSpikes, 0.99),
    spikeP99: quantile(spikes, 0.99),
    frames: s.length,
    rebuilt,
    intervalMedianMs: quantile(intervals, 0.5),
    intervalMaxMs: Math.max(...intervals),
    workMedianMs: quantile(work, 0.5),
    workMaxMs: Math.max(...work),
    workSumMs: work.reduce((a, b) => a + b, 0),
  };
}

// The memory steps: the Node side takes the heap and the processes' RSS between them.
let kept: SceneManager | null = null;
let refs: { manager: WeakRef<object>; chunk: WeakRef<object> } | null = null;

const info = (r: THREE.WebGLRenderer | undefined) => (r ? { geometries: r.info.memory.geometries, textures: r.info.memory.textures, programs: r.info.programs?.length ?? 0 } : null);

// A few frames, then every queued ray tree built: the state once the idle slices have caught up
// (under SwiftShader a fit-all frame takes most of a second and leaves them little idle time).
async function settle(manager: SceneManager, frames: number) {
  for (let i = 0; i < frames; i++) await nextFrame();
  manager.terrain.buildRayTrees(Infinity);
  await nextFrame();
}

const memory = {
  tile() {
    tiled();
    return { meshBytes, chunks: mesh!.chunks.length };
  },
  async fresh() {
    kept = new SceneManager(container());
    await settle(kept, 30);
    return { gpuBytes: gpuBytes(), info: info(kept.renderer as THREE.WebGLRenderer) };
  },
  async fitAll() {
    kept!.addLayer('t', tiled());
    kept!.fitAll();
    await settle(kept!, 10);
    refs = { manager: new WeakRef(kept!), chunk: new WeakRef(kept!.terrain.layers.get('t')!.entries[0].mesh) };
    return { gpuBytes: gpuBytes(), info: info(kept!.renderer as THREE.WebGLRenderer), pendingTrees: kept!.terrain.pendingRayTrees };
  },
  async zoom() {
    const m = tiled();
    for (const pose of sweepPoses(meshBox(m), 30)) {
      kept!.camera.position.copy(pose.position);
      kept!.controls.target.copy(pose.target);
      kept!.controls.update();
      kept!.terrain.lastLodRun = 0;
      await nextFrame();
    }
    await settle(kept!, 10);
    return { gpuBytes: gpuBytes(), info: info(kept!.renderer as THREE.WebGLRenderer), pendingTrees: kept!.terrain.pendingRayTrees };
  },
  async remove() {
    kept!.removeLayer('t');
    await settle(kept!, 5);
    const drawn: string[] = [];
    kept!.scene.traverseVisible((o) => {
      if ((o as THREE.Mesh).geometry) drawn.push(o.name || o.type);
    });
    return { gpuBytes: gpuBytes(), info: info(kept!.renderer as THREE.WebGLRenderer), drawn };
  },
  async close() {
    kept!.dispose();
    kept = null;
    await nextFrame();
    return { gpuBytes: gpuBytes() };
  },
  refsCleared: () => ({ manager: refs?.manager.deref() === undefined, chunk: refs?.chunk.deref() === undefined }),
  /** One opening: a manager, the layer at fit-all, a few frames, closed. */
  async cycle() {
    const manager = new SceneManager(container());
    manager.addLayer('t', tiled());
    manager.fitAll();
    for (let i = 0; i < 3; i++) await nextFrame();
    manager.dispose();
    await nextFrame();
    return { gpuBytes: gpuBytes() };
  },
};

/**
 * The memory steps inside the desktop web view: each step is said after a full collection when
 * the viewer's extension offers one (`benchCollect`), then 3 s of idle time (the allocator hands
 * freed pages back then), and held 0.3 s while the Node side reads the web process's RSS.
 */
async function memoryInView(post: (text: string) => void) {
  const idle = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
  const collect = (window as unknown as { benchCollect?: () => void }).benchCollect;
  const say = async (name: string, out: object) => {
    // Out of the step's own task, so nothing it still holds on the stack is kept.
    await idle(100);
    collect?.();
    collect?.();
    await idle(3000);
    post(`step ${name} ${JSON.stringify({ ...out, gpuBytes: gpuBytes(), collected: collect !== undefined })}`);
    await idle(300);
  };
  await say('before', memory.tile());
  await say('fresh', await memory.fresh());
  await say('fit', await memory.fitAll());
  await say('zoom', await memory.zoom());
  await say('removed', await memory.remove());
  await say('closed', await memory.close());
  const refsCleared = memory.refsCleared();
  for (let c = 0; c < 20; c++) await say(`cycle${c}`, await memory.cycle());
  return { meshBytes, refsCleared };
}

/**
 * The warm-up's compile walk with the layer in the scene, every program already built: the whole
 * scene against one object per program, alternating. Returns ms per walk of each, per round.
 */
async function compileWalks(rounds: number) {
  const manager = new SceneManager(container());
  manager.addLayer('t', tiled());
  await manager.prechauffer();
  const renderer = manager.renderer as THREE.WebGLRenderer;
  const time = (walk: () => void) => {
    const s = performance.now();
    for (let i = 0; i < 5; i++) walk();
    return (performance.now() - s) / 5;
  };
  const whole: number[] = [];
  const one: number[] = [];
  for (let r = 0; r < rounds; r++) {
    const pair = [
      () => whole.push(time(() => renderer.compile(manager.scene, manager.camera))),
      () => one.push(time(() => renderer.compile(oneObjectPerProgram(manager.scene), manager.camera, manager.scene))),
    ];
    for (const run of sideOrder(pair, r)) run();
    await nextFrame();
  }
  manager.dispose();
  return { whole, one };
}

declare global {
  interface Window {
    terrainFrames: typeof frames;
    terrainSweep: typeof sweep;
    terrainMemory: typeof memory;
    terrainCompile: typeof compileWalks;
    terrainRebuildSplit: (rounds: number) => ReturnType<typeof rebuildSplit>;
    terrainHold: { holdPose: typeof holdPose; drawHeld: typeof drawHeld; releasePose: typeof releasePose };
  }
}
window.terrainFrames = frames;
window.terrainSweep = sweep;
window.terrainMemory = memory;
window.terrainCompile = compileWalks;
window.terrainRebuildSplit = (rounds) => rebuildSplit(tiled().chunks, rounds);
window.terrainHold = { holdPose, drawHeld, releasePose };

// In the desktop web view the page runs one side by itself from its address and posts its
// figures to the viewer's "bench" message handler.
const asked = new URLSearchParams(location.search);
const askedFigure = asked.get('figure');
if (askedFigure) {
  const post = (text: string) =>
    (window as unknown as { webkit: { messageHandlers: { bench: { postMessage(t: string): void } } } }).webkit.messageHandlers.bench.postMessage(text);
  const side = asked.get('side') as Side;
  const count = Number(asked.get('frames') ?? 30);
  // The view is laid out some frames after the load.
  const laidOut = async () => {
    while (container().clientHeight === 0) await nextFrame();
  };
  const work = laidOut().then(() =>
    askedFigure === 'memory' ? memoryInView(post) : askedFigure === 'sweep' ? sweep(side, count) : frames(side, asked.get('look') as Look, count),
  );
  work.then(
    (out) => post(`end ${JSON.stringify(out)}`),
    (error: Error) => post(`end ${JSON.stringify({ error: error.message })}`),
  );
}
