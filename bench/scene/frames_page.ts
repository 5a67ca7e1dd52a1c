// The page the scene figures load: a 4000 × 4000 formula grid (5 m cells) tiled
// by the real tiler, its chunk meshes drawn by the scene manager ("manager"),
// by bare three.js with the same renderer options ("bare"), or as one merged
// draw of the same triangles ("merged").
import * as THREE from 'three';
import { mergeGeometries } from 'three/examples/jsm/utils/BufferGeometryUtils.js';
import { replaceTiming, SceneManager } from '../../web/scene/index';
import { timeFrameSteps } from './frameStepTimes';
import { thumbnailSize } from '../../web/scene/capture/captureGeometry';
import { takeThumbnail } from '../../web/scene/capture/sceneCaptures';
import { tileElevationGrid, type ElevationGrid, type TerrainChunk } from '../../web/terrain/index';
import { sideOrder } from '../lib/alternate.mjs';
import { quantile } from '../lib/stats.mjs';

type Mode = 'manager' | 'bare' | 'merged';
const N = 4000;
const CELL_M = 5;
const LAT = 43;

function formulaGrid(): ElevationGrid {
  const elevations = new Float32Array(N * N);
  for (let r = 0; r < N; r++) {
    for (let c = 0; c < N; c++) {
      // About 1 km of relief: a broad basin with ridges and small bumps.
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

function tile(): { chunks: TerrainChunk[]; sphere: THREE.Sphere; seabed: (x: number, z: number) => number } {
  const chunks: TerrainChunk[] = [];
  const grid = formulaGrid();
  tileElevationGrid(grid, undefined, { meta() {}, chunk: (c) => chunks.push(c) });
  const box = new THREE.Box3();
  for (const c of chunks) box.expandByPoint(new THREE.Vector3(...c.center));
  const sphere = box.getBoundingSphere(new THREE.Sphere());
  sphere.radius += chunks[0].boundingRadius;
  const byDistance = (x: number, z: number) => {
    let best = chunks[0];
    let bestD = Infinity;
    for (const c of chunks) {
      const d = (c.center[0] - x) ** 2 + (c.center[2] - z) ** 2;
      if (d < bestD) [best, bestD] = [c, d];
    }
    return best.center[1];
  };
  return { chunks, sphere, seabed: byDistance };
}

function lodGeometry(chunk: TerrainChunk, level: number): THREE.BufferGeometry {
  const lod = chunk.lods[level];
  const g = new THREE.BufferGeometry();
  g.setAttribute('position', new THREE.BufferAttribute(lod.positions, 3));
  g.setIndex(new THREE.BufferAttribute(lod.indices, 1));
  g.computeVertexNormals();
  return g;
}

// A plain distance rule: a finer level each time the camera is twice as close.
function levelFor(chunk: TerrainChunk, camera: THREE.Vector3): number {
  const d = camera.distanceTo(new THREE.Vector3(...chunk.center));
  const size = 2 * chunk.boundingRadius;
  return Math.max(0, Math.min(chunk.lods.length - 1, Math.floor(Math.log2(Math.max(d / size, 1)))));
}

interface Pose {
  name: string;
  position: THREE.Vector3;
  target: THREE.Vector3;
}

function poses(sphere: THREE.Sphere, seabed: (x: number, z: number) => number): Pose[] {
  const c = sphere.center;
  const fitDistance = sphere.radius / Math.sin((25 * Math.PI) / 180);
  const oblique = new THREE.Vector3(0, Math.sin(Math.PI / 4), Math.cos(Math.PI / 4)).multiplyScalar(2000);
  const groundY = seabed(c.x, c.z);
  return [
    { name: 'fit-all', position: c.clone().add(new THREE.Vector3(0, 0.8, 0.6).multiplyScalar(fitDistance)), target: c.clone() },
    { name: 'oblique 2 km', position: new THREE.Vector3(c.x, groundY, c.z).add(oblique), target: new THREE.Vector3(c.x, groundY, c.z) },
    {
      name: 'grazing 100 m',
      position: new THREE.Vector3(c.x, seabed(c.x, c.z + 3000) + 100, c.z + 3000),
      target: new THREE.Vector3(c.x, groundY, c.z - 3000),
    },
  ];
}

// With ?profile=steps: the main-thread time of each of the manager's frame steps, summed over the
// recorded frames.
const stepTimes = timeFrameSteps();

interface Measured {
  pose: string;
  /** Per step, ms per recorded frame (with ?profile=steps). */
  steps?: Record<string, number>;
  medianMs: number;
  p95Ms: number;
  mainThreadMs: number;
  drawCalls: number;
  canvas: string;
}


let live: SceneManager | null = null;
let fitAll = () => {};

async function run(mode: Mode, frames: number, fitAllOnly = false): Promise<Measured[]> {
  const container = document.getElementById('vue')!;
  let started = performance.now();
  const { chunks, sphere, seabed } = tile();
  console.log(`tiled ${chunks.length} chunks in ${((performance.now() - started) / 1000).toFixed(1)} s`);
  const material = new THREE.MeshStandardMaterial({ color: 0x7a8c99, roughness: 0.9 });

  // What each frame costs on the main thread, and its draw calls, by the same wrapper.
  let frameWork: (() => void) | null = null;
  const samples: { start: number; work: number; calls: number }[] = [];
  let recording = false;
  const measured = (run: () => void, renderer: { info: THREE.WebGLInfo }) => () => {
    const start = performance.now();
    run();
    if (recording) samples.push({ start, work: performance.now() - start, calls: renderer.info.render.calls });
  };

  let scene: THREE.Scene;
  let camera: THREE.PerspectiveCamera;
  let target = new THREE.Vector3();
  let manager: SceneManager | null = null;
  let bareRenderer: THREE.WebGLRenderer | null = null;
  if (mode === 'manager') {
    replaceTiming({ requestFrame: (step) => requestAnimationFrame((t) => measured(() => step(t), manager!.renderer as THREE.WebGLRenderer)()) });
    manager = new SceneManager(container);
    manager.sceneSphere = () => sphere;
    scene = manager.scene;
    camera = manager.camera;
  } else {
    bareRenderer = new THREE.WebGLRenderer({ antialias: true, logarithmicDepthBuffer: true });
    bareRenderer.setPixelRatio(Math.min(devicePixelRatio, 2));
    bareRenderer.setSize(container.clientWidth, container.clientHeight);
    container.append(bareRenderer.domElement);
    scene = new THREE.Scene();
    scene.background = new THREE.Color(0x0b0d11);
    scene.fog = new THREE.Fog(0x0b0d11, 800, 30_000);
    camera = new THREE.PerspectiveCamera(50, container.clientWidth / container.clientHeight, 0.5, 200_000);
    // As the manager does: the desktop viewer's window may reach its size after the page starts.
    const bareCamera = camera;
    new ResizeObserver(() => {
      const [w, h] = [container.clientWidth, container.clientHeight];
      if (w === 0 || h === 0) return;
      bareRenderer!.setSize(w, h);
      bareCamera.aspect = w / h;
      bareCamera.updateProjectionMatrix();
    }).observe(container);
    scene.add(new THREE.HemisphereLight(0x8fb2c9, 0x2a3a44, 0.55));
    const headlight = new THREE.DirectionalLight(0xffffff, 1.1);
    headlight.target.position.set(0, 0, -1);
    camera.add(headlight, headlight.target);
    scene.add(camera);
    frameWork = () => bareRenderer!.render(scene, camera);
    const loop = measured(() => {
      frameWork!();
    }, bareRenderer);
    const tick = () => {
      loop();
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  }

  const lods: THREE.Mesh[][] = [];
  if (mode !== 'merged') {
    for (const chunk of chunks) {
      const levels = chunk.lods.map((_, level) => {
        const mesh = new THREE.Mesh(lodGeometry(chunk, level), material);
        mesh.visible = false;
        scene.add(mesh);
        return mesh;
      });
      lods.push(levels);
    }
  }

  const results: Measured[] = [];
  const all = poses(sphere, seabed);
  fitAll = () => {
    camera.position.copy(all[0].position);
    camera.lookAt(all[0].target);
    manager?.controls.target.copy(all[0].target);
    chunks.forEach((c, i) => {
      const level = levelFor(c, camera.position);
      lods[i]?.forEach((mesh, l) => (mesh.visible = l === level));
    });
  };
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  let merged: THREE.Mesh | null = null;
  for (const pose of all) {
    camera.position.copy(pose.position);
    target = pose.target;
    camera.lookAt(target);
    if (manager) {
      manager.controls.target.copy(target);
      manager.controls.update();
      manager.updateFog(performance.now(), true);
    } else {
      camera.far = Math.max(camera.far, (camera.position.distanceTo(target) + 3 * sphere.radius) * 1.2);
      camera.updateProjectionMatrix();
    }
    if ((mode === 'merged' || fitAllOnly) && pose.name !== 'fit-all') continue;
    if (mode === 'merged') {
      merged = new THREE.Mesh(mergeGeometries(chunks.map((c) => lodGeometry(c, levelFor(c, camera.position)))), material);
      scene.add(merged);
    } else {
      chunks.forEach((c, i) => {
        const level = levelFor(c, camera.position);
        lods[i].forEach((mesh, l) => (mesh.visible = l === level));
      });
    }
    started = performance.now();
    for (let i = 0; i < 30; i++) await frame();
    console.log(`${mode} ${pose.name}: 30 warm frames in ${((performance.now() - started) / 1000).toFixed(1)} s`);
    samples.length = 0;
    for (const k of Object.keys(stepTimes)) delete stepTimes[k];
    recording = true;
    while (samples.length < frames + 1) await frame();
    recording = false;
    console.log(`${mode} ${pose.name}: ${frames} frames in ${((performance.now() - started) / 1000).toFixed(1)} s with the warm ones`);
    const intervals = samples.slice(1).map((s, i) => s.start - samples[i].start);
    const work = samples.slice(1).map((s) => s.work);
    results.push({
      pose: pose.name,
      medianMs: quantile(intervals, 0.5),
      p95Ms: quantile(intervals, 0.95),
      mainThreadMs: quantile(work, 0.5),
      ...(Object.keys(stepTimes).length > 0
        ? { steps: Object.fromEntries(Object.entries(stepTimes).map(([k, v]) => [k, Number((v / samples.length).toFixed(2))])) }
        : {}),
      drawCalls: samples.at(-1)!.calls,
      canvas: `${(manager?.renderer ?? bareRenderer)!.domElement.width} × ${(manager?.renderer ?? bareRenderer)!.domElement.height}`,
    });
  }
  live = manager;
  return results;
}

// captureFullFrame and the thumbnail of at most 1600 px against a bare render, copy and PNG
// encoding of the same canvas; timed without the warm-up and idle waits.
async function captures(unheld = false): Promise<Record<string, number[]>> {
  const manager = live!;
  // The loop drawing on through each capture, as before it was held.
  if (unheld) Object.defineProperty(manager, 'drawingHolds', { get: () => 0, set: () => {} });
  // The fit-all view, which the report and the first frames of a video show.
  fitAll();
  await new Promise((resolve) => requestAnimationFrame(resolve));
  replaceTiming({ whenIdle: (run) => setTimeout(run, 0) });
  const canvas = manager.renderer.domElement;
  const bare = async (width: number, height: number) => {
    manager.renderer.render(manager.scene, manager.camera);
    const out = document.createElement('canvas');
    out.width = width;
    out.height = height;
    out.getContext('2d')!.drawImage(canvas, 0, 0, width, height);
    await new Promise<Blob | null>((resolve) => out.toBlob(resolve, 'image/png'));
  };
  // Never enlarged, as the thumbnail is.
  const thumb = thumbnailSize(canvas.width, canvas.height, 1600);
  const gl = manager.renderer.getContext();
  const timed = async (work: () => Promise<unknown>) => {
    // Each from the same start: two loop frames drawn, then every queued draw done. Without it a
    // capture that holds the loop leaves an empty queue to whichever capture follows, and a
    // capture after an unheld one first waits out the frames it let queue up (seconds in Chromium).
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
    // At any point of the loop's frame, as a caller's capture starts: right after a frame, a
    // capture that leaves the loop drawing is the least likely to meet one.
    await new Promise((resolve) => setTimeout(resolve, Math.random() * 100));
    const start = performance.now();
    await work();
    return performance.now() - start;
  };
  const out: Record<string, number[]> = { fullFrame: [], bareFullFrame: [], thumbnail: [], bareThumbnail: [] };
  const pairs: [string, () => Promise<unknown>][] = [
    ['fullFrame', () => manager.captureFullFrame(['E 512 340 m · N 6 210 400 m', 'Altitude 35.0 m'])],
    ['bareFullFrame', () => bare(canvas.width, Math.round(canvas.width / (16 / 9)))],
    // The thumbnail without the warm-up and idle waits.
    ['thumbnail', () => takeThumbnail(manager, 1600)],
    ['bareThumbnail', () => bare(thumb.width, thumb.height)],
  ];
  for (let i = 0; i < 4; i++) {
    // Each capture and its bare one take turns, so neither always follows the other.
    for (const pair of [pairs.slice(0, 2), pairs.slice(2)]) for (const [name, work] of sideOrder(pair, i)) out[name].push(await timed(work));
  }
  return out;
}


// Where a capture's time goes: the render, the copy, the encoding's callback, the read of its
// bytes, and every loop frame that runs in between.
async function captureProfile(kind: 'fullFrame' | 'thumbnail'): Promise<unknown> {
  const manager = live!;
  fitAll();
  await new Promise((resolve) => requestAnimationFrame(resolve));
  const events: [string, number, number][] = [];
  let t0 = 0;
  const wrap = <T extends object>(owner: T, key: keyof T, name: string) => {
    const original = owner[key] as unknown as (...a: unknown[]) => unknown;
    (owner as Record<string, unknown>)[key as string] = function (this: unknown, ...a: unknown[]) {
      const s = performance.now();
      const r = original.apply(this, a);
      events.push([name, s - t0, performance.now() - s]);
      return r;
    };
  };
  wrap(manager.renderer, 'render', 'render');
  wrap(manager.renderer as THREE.WebGLRenderer, 'readRenderTargetPixels', 'readPixels');
  wrap(manager.renderer as THREE.WebGLRenderer, 'setRenderTarget', 'setRenderTarget');
  wrap(CanvasRenderingContext2D.prototype, 'drawImage', 'drawImage');
  wrap(CanvasRenderingContext2D.prototype, 'putImageData', 'putImageData');
  const toBlob = HTMLCanvasElement.prototype.toBlob;
  HTMLCanvasElement.prototype.toBlob = function (done, ...rest) {
    const s = performance.now();
    toBlob.call(this, (b) => {
      events.push(['toBlob done', s - t0, performance.now() - s]);
      done(b);
    }, ...rest);
    events.push(['toBlob call', s - t0, performance.now() - s]);
  };
  const arrayBuffer = Blob.prototype.arrayBuffer;
  Blob.prototype.arrayBuffer = function () {
    const s = performance.now();
    return arrayBuffer.call(this).then((v) => {
      events.push(['arrayBuffer done', s - t0, performance.now() - s]);
      return v;
    });
  };
  const gl = manager.renderer.getContext();
  const out: unknown[] = [{ samples: gl.getParameter(gl.SAMPLES), attributes: gl.getContextAttributes() }];
  for (let i = 0; i < 4; i++) {
    events.length = 0;
    t0 = performance.now();
    if (kind === 'thumbnail') await takeThumbnail(manager, 1600);
    else await manager.captureFullFrame(['E 512 340 m · N 6 210 400 m', 'Altitude 35.0 m']);
    out.push({ kind, total: performance.now() - t0, events: events.map(([n, s, d]) => `${n} @${s.toFixed(0)} +${d.toFixed(0)}`) });
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  return out;
}

declare global {
  interface Window {
    runSceneBench(mode: Mode, frames: number, fitAllOnly?: boolean): Promise<unknown>;
    runCaptureBench(unheld?: boolean): Promise<unknown>;
    runCaptureProfile(kind: 'fullFrame' | 'thumbnail'): Promise<unknown>;
  }
}
window.runSceneBench = run;
window.runCaptureBench = captures;
window.runCaptureProfile = captureProfile;

// In the desktop web view the page runs by itself from its address and posts
// its figures to the viewer's "bench" message handler.
const asked = new URLSearchParams(location.search);
const askedMode = asked.get('mode');
if (askedMode) {
  const post = (text: string) =>
    (window as unknown as { webkit: { messageHandlers: { bench: { postMessage(t: string): void } } } }).webkit.messageHandlers.bench.postMessage(text);
  const frames = Number(asked.get('frames') ?? 100);
  const work =
    askedMode === 'captures'
      ? run('manager', 1, true).then(() => (asked.has('profile') ? captureProfile(asked.get('profile') === 'thumbnail' ? 'thumbnail' : 'fullFrame') : captures(asked.has('unheld'))))
      : run(askedMode as Mode, frames);
  work.then(
    (out) => post(`end ${JSON.stringify(out)}`),
    (error: Error) => post(`end ${JSON.stringify({ error: error.message })}`),
  );
}
