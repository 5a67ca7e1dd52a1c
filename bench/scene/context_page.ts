// The page the context figures load: a small survey as the reference layer and a
// 1000 × 1000 surrounding seabed (about 2 M triangles) set through the scene manager.
import * as THREE from 'three';
import { replaceTiming, SceneManager } from '../../web/scene/index';
import { formulaTerrain } from '../../web/scene/terrain/testing/formulaTerrain';
import type { GebcoContextMesh } from '../../web/terrain/index';
import { median } from '../lib/stats.mjs';

const N = 1000;
const SPACING = 25;
const height = (x: number, z: number) => -1500 + 0.02 * x + 200 * Math.sin(x / 3000) * Math.cos(z / 2000);

function contextMesh(): GebcoContextMesh {
  const positions = new Float32Array(N * N * 3);
  const elevations = new Float32Array(N * N);
  const half = ((N - 1) * SPACING) / 2;
  for (let r = 0; r < N; r++)
    for (let c = 0; c < N; c++) {
      const i = r * N + c;
      const x = c * SPACING - half;
      const z = r * SPACING - half;
      elevations[i] = height(x, z);
      positions[i * 3] = x;
      positions[i * 3 + 1] = elevations[i];
      positions[i * 3 + 2] = z;
    }
  const indices = new Uint32Array((N - 1) * (N - 1) * 6);
  let k = 0;
  for (let r = 0; r < N - 1; r++)
    for (let c = 0; c < N - 1; c++) {
      const a = r * N + c;
      indices[k++] = a;
      indices[k++] = a + N;
      indices[k++] = a + 1;
      indices[k++] = a + 1;
      indices[k++] = a + N;
      indices[k++] = a + N + 1;
    }
  return { positions, elevations, edgeFade: new Float32Array(N * N).fill(1), indices, triangleCount: indices.length / 3 };
}

const frames = (n: number) => new Promise<void>((resolve) => {
  const step = (left: number) => (left === 0 ? resolve() : requestAnimationFrame(() => step(left - 1)));
  step(n);
});
const collect = () => (globalThis as unknown as { gc?: () => void }).gc?.();
/** Two full collections a task apart: array buffers let go in one are freed by the next. */
const gc = async () => {
  collect();
  await new Promise((resolve) => setTimeout(resolve, 50));
  collect();
};
const heap = () => (performance as unknown as { memory: { usedJSHeapSize: number } }).memory.usedJSHeapSize;
// What the main thread did while the trees were built: each slice's and each frame's span.
type Span = { start: number; end: number; uploads?: number };
const frameSpans: Span[] = [];
let spanning = false;
let drawing: SceneManager | null = null;
replaceTiming({
  requestFrame: (step) =>
    requestAnimationFrame((t) => {
      const geometries = drawing?.renderer.info.memory.geometries ?? 0;
      const start = performance.now();
      step(t);
      // Geometries first uploaded in this frame.
      if (spanning) frameSpans.push({ start, end: performance.now(), uploads: (drawing?.renderer.info.memory.geometries ?? 0) - geometries });
    }),
});
const overlap = (a: Span, b: Span) => Math.max(0, Math.min(a.end, b.end) - Math.max(a.start, b.start));
/** Names a long task by the slice or frame that covers most of it, else "other" (collection, browser work). */
function attribute(task: Span, slices: Span[]): { ms: number; what: string; coveredMs: number } {
  const bySlice = slices.reduce((best, s) => Math.max(best, overlap(task, s)), 0);
  const frame = frameSpans.reduce<Span | null>((best, s) => (overlap(task, s) > (best ? overlap(task, best) : 0) ? s : best), null);
  const byFrame = frame ? overlap(task, frame) : 0;
  const ms = task.end - task.start;
  if (Math.max(bySlice, byFrame) < ms / 2) return { ms, what: 'other', coveredMs: Math.max(bySlice, byFrame) };
  if (bySlice >= byFrame) return { ms, what: 'slice', coveredMs: bySlice };
  return { ms, what: frame!.uploads ? `frame uploading ${frame!.uploads} geometries` : 'frame', coveredMs: byFrame };
}

const counts = (m: SceneManager) => ({ ...m.renderer.info.memory, calls: m.renderer.info.render.calls });

/** With `hidden`, the context is set but never drawn: what the slices cost with no software draw beside them. */
async function run(order: 'ours-first' | 'three-first', hidden = false) {
  const view = document.getElementById('vue')!;
  const m = new SceneManager(view);
  drawing = m;
  m.addLayer('ref', formulaTerrain(129, 129, (x) => -1400 - 0.01 * x, 10), { lon: 5, lat: 43, elevation: 0 });
  m.setGebcoReferenceLayer('ref');
  m.setCameraPose({ x: 9000, y: 6000, z: 12000 }, { x: 0, y: -1500, z: 0 });
  await frames(10);
  const before = counts(m);

  const mesh = contextMesh();
  const meshBytes = mesh.positions.byteLength + mesh.indices.byteLength + mesh.elevations.byteLength + mesh.edgeFade.byteLength;
  // Long tasks while the trees are built, and each slice's own time.
  const longTasks: number[] = [];
  const taskSpans: Span[] = [];
  const observer = new PerformanceObserver((list) => {
    for (const e of list.getEntries()) {
      longTasks.push(e.duration);
      taskSpans.push({ start: e.startTime, end: e.startTime + e.duration });
    }
  });
  m.setGebcoContextMesh(mesh, { min: -1800, max: -1200 });
  if (hidden) m.setGebcoContextVisible(false);
  const rays = m.gebcoContext.rays!;
  const slices: number[] = [];
  const sliceSpans: Span[] = [];
  const slice = rays.buildSlice.bind(rays);
  rays.buildSlice = (now, budget) => {
    const s = performance.now();
    const left = slice(now, budget);
    slices.push(performance.now() - s);
    sliceSpans.push({ start: s, end: performance.now() });
    return left;
  };
  await frames(2);
  frameSpans.length = 0;
  spanning = true;
  observer.observe({ type: 'longtask', buffered: false });
  while (rays.pendingBands > 0) await new Promise((resolve) => setTimeout(resolve, 20));
  await frames(2);
  observer.disconnect();
  spanning = false;
  const longTaskCauses = taskSpans.map((t) => attribute(t, sliceSpans));
  const frameMs = frameSpans.map((f) => f.end - f.start);

  // A profile across the context, and the same rays through three's own test.
  const half = ((N - 1) * SPACING) / 2;
  const profile = Array.from({ length: 200 }, (_, i) => {
    const t = -0.9 + (1.8 * i) / 199;
    return [t * half, 0.4 * t * half] as const;
  });
  const g = new THREE.BufferGeometry();
  g.setAttribute('position', new THREE.BufferAttribute(mesh.positions, 3));
  g.setIndex(new THREE.BufferAttribute(mesh.indices, 1));
  const stock = new THREE.Mesh(g, new THREE.MeshBasicMaterial({ side: THREE.DoubleSide }));
  const caster = new THREE.Raycaster();
  const stockAt = (x: number, z: number) => {
    caster.set(new THREE.Vector3(x, 0, z), new THREE.Vector3(0, -1, 0));
    return caster.intersectObject(stock)[0]?.point.y ?? null;
  };
  const click = new THREE.Ray(new THREE.Vector3(9000, 6000, 12000), new THREE.Vector3(-9000, -7500, -12000).normalize());
  const time = (fn: () => void) => {
    const s = performance.now();
    fn();
    return performance.now() - s;
  };
  // The page clock is coarse (0.1 ms), so the fast side is timed over whole batches.
  const oursRun = () => ({
    sample: median(
      Array.from({ length: 5 }, () => time(() => profile.forEach(([x, z]) => m.sampleContextElevation('ref', x, z))) / profile.length),
    ),
    click: median(Array.from({ length: 5 }, () => time(() => {
      for (let i = 0; i < 200; i++) rays.intersect(click);
    }) / 200)),
  });
  const threeRun = () => ({
    sample: median(profile.slice(0, 8).map(([x, z]) => time(() => stockAt(x, z)))),
    click: median(
      Array.from({ length: 3 }, () =>
        time(() => {
          caster.set(click.origin, click.direction);
          caster.intersectObject(stock);
        }),
      ),
    ),
  });
  let ours: ReturnType<typeof oursRun>;
  let three: ReturnType<typeof threeRun>;
  if (order === 'ours-first') {
    ours = oursRun();
    three = threeRun();
  } else {
    three = threeRun();
    ours = oursRun();
  }
  let worst = 0;
  for (const [x, z] of profile.slice(0, 8)) worst = Math.max(worst, Math.abs(m.sampleContextElevation('ref', x, z)! - stockAt(x, z)!));
  const treeBytes = rays.treeBytes();
  g.dispose();

  m.clearGebcoContext();
  await frames(5);
  const after = counts(m);

  await gc();
  const heap0 = heap();
  for (let i = 0; i < 20; i++) {
    m.setGebcoContextMesh(mesh, { min: -1800, max: -1200 });
    await frames(1);
    m.clearGebcoContext();
    await frames(1);
  }
  await frames(3);
  await gc();
  const heap20 = heap();
  m.dispose();
  return { ours, three, worst, slices, longTasks, longTaskCauses, frameMs, treeBytes, meshBytes, before, after, heapGrowthMb: (heap20 - heap0) / 1e6 };
}

declare global {
  interface Window {
    runContextBench(order: 'ours-first' | 'three-first', hidden?: boolean): Promise<unknown>;
  }
}
window.runContextBench = run;
