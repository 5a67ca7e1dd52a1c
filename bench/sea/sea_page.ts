// The page the sea figures load: the tiling figures' 4000 × 4000 seamount grid as a
// terrain layer of the scene manager, drawn in turn with each sea feature and without.
import * as THREE from 'three';
import { replaceTiming, SceneManager } from '../../web/scene/index';
import type { SeaVolume } from '../../web/scene/sea/index';
import {
  defaultWaterStyle,
  tileElevationGrid,
  type TerrainChunk,
  type TerrainMesh,
  type TerrainMeta,
} from '../../web/terrain/index';
import { seamountGrid } from '../terrain/benchGrid';
import { sideOrder } from '../lib/alternate.mjs';
import { median } from '../lib/stats.mjs';

export type Variant = 'seaConstant' | 'hidden' | 'sea' | 'realistic' | 'mirror' | 'plainView' | 'realisticView' | 'lookNoLens' | 'realisticViewClearing';

const frame = () => new Promise<number>((resolve) => requestAnimationFrame(resolve));

// Each frame's drawing, the mirror's own render included, timed to the end of the GPU's
// work, so the compositor's scheduling stays out of the figure. A 1 x 1 readPixels is what
// waits for that end: timed to finish(), a frame of terrain filling the screen read under a
// millisecond on SwiftShader, so finish() did not wait for the drawing.
const drawTimes: number[] = [];
let pending = 0;
const pixel = new Uint8Array(4);

function drawn(m: SceneManager): void {
  const gl = m.renderer.getContext();
  gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
}

async function drawCosts(count: number): Promise<number[]> {
  for (let i = 0; i < 5; i++) await frame();
  drawTimes.length = 0;
  while (drawTimes.length < count) await frame();
  return drawTimes.slice(0, count);
}

// Draws repeated within one frame, after a first wait for the GPU, so that the compositor's
// work on the previous frame stays out of the figure; the mean of the repeats.
let repeats = 1;

function timed(m: SceneManager, work: () => void): number {
  if (repeats > 1) drawn(m);
  const start = performance.now();
  for (let i = 0; i < repeats; i++) work();
  drawn(m);
  return (performance.now() - start) / repeats;
}

let manager: SceneManager | null = null;

// The lens pass as it was drawn before it skipped its two redundant full-screen clears
// (the target cleared by the pass and again by the colour background, the screen under the
// lens): the composer's plain render, kept here as the earlier figure's baseline.
function clearingLens(m: SceneManager) {
  const pass = m.passeAbysse as unknown as { composer: { render(dt: number): void }; renderPass: { clear: boolean } };
  pass.renderPass.clear = true;
  pass.composer.render(1 / 60);
}

// The manager's own draw: the lens while the look is on, else the plain render.
function restoreDraw(m: SceneManager, how: 'lens' | 'plain' | 'clearing' = 'lens') {
  m.frameSteps.define('draw', () => {
    if (m.warmUp.rendusSuspendus > 0) return;
    drawTimes.push(
      pending +
        timed(m, () => {
          if (how === 'plain' || !m.passeAbysse || !m.abysse.active) m.renderer.render(m.scene, m.camera);
          else if (how === 'clearing') clearingLens(m);
          else m.passeAbysse.rendre(1 / 60);
        }),
    );
    pending = 0;
  });
}

async function setUp(): Promise<SceneManager> {
  if (manager) return manager;
  replaceTiming({ whenIdle: (run) => setTimeout(run, 0) });
  const m = new SceneManager(document.getElementById('vue')!);
  let meta: TerrainMeta | null = null;
  const chunks: TerrainChunk[] = [];
  tileElevationGrid(seamountGrid(4000), undefined, { meta: (x) => (meta = x), chunk: (c) => chunks.push(c) });
  m.addLayer('t', { ...(meta as unknown as TerrainMeta), chunks } as TerrainMesh);
  m.fitAll('t');
  while (m.warmUp.rendusSuspendus > 0 || !m.terrain.hasVisibleChunk()) await frame();
  manager = m;
  return m;
}

function constantSea(m: SceneManager, on: boolean) {
  const wanted = on ? sea(m).constantMaterial ??= constantSeaMaterial(sea(m).material) : sea(m).material;
  const meshes = [sea(m).surface, sea(m).walls] as THREE.Mesh[];
  for (const mesh of meshes) mesh.material = wanted;
}

function constantSeaMaterial(from: THREE.ShaderMaterial): THREE.ShaderMaterial {
  return new THREE.ShaderMaterial({
    uniforms: { shallowColor: from.uniforms.shallowColor, opacity: from.uniforms.opacity },
    vertexShader: 'void main() { gl_Position = projectionMatrix * modelViewMatrix * vec4(position, 1.0); }',
    fragmentShader: 'uniform vec3 shallowColor; uniform float opacity; void main() { gl_FragColor = vec4(shallowColor, opacity); }',
    transparent: true,
    depthWrite: false,
    side: THREE.DoubleSide,
  });
}

const sea = (m: SceneManager) => m.terrain.layers.get('t')!.water as unknown as SeaVolume & { realistic: { mesh: THREE.Mesh } | null; constantMaterial?: THREE.ShaderMaterial };

/** Drawing times (ms) of `count` frames of one variant, after five to settle. */
async function measure(variant: Variant, count: number): Promise<number[]> {
  const m = await setUp();
  const style = { ...defaultWaterStyle, visible: true };
  m.frameSteps.define('realisticView', null);
  restoreDraw(m);
  m.setAbysse(false);
  const box = m.computeSceneBoundingBox('t')!;
  const centre = box.getCenter(new THREE.Vector3());
  const looked = variant === 'realisticView' || variant === 'lookNoLens' || variant === 'realisticViewClearing';
  const nearSeabed = looked || variant === 'plainView';
  // Turning the view on descends the camera; the fixed pose is set after it.
  if (looked) m.setAbysse(true);
  if (nearSeabed) {
    // One fixed pose 6 m over the seamount's flank, looking along it.
    const y = (m.sonderRelief(centre.x, centre.z) ?? 0) + 6;
    m.camera.position.set(centre.x + 14, y, centre.z);
    m.controls.target.set(centre.x - 14, y - 3.3, centre.z);
    m.camera.near = 0.1;
    m.camera.far = 4000;
    m.camera.updateProjectionMatrix();
  } else {
    m.fitAll('t');
  }
  m.controls.update();
  // The sea drawn with a constant colour and the plain depth test: what its own shading costs
  // beside the filling and blending of its fragments.
  constantSea(m, variant === 'seaConstant');
  m.setLayerWaterStyle('t', { ...style, visible: variant !== 'hidden' && !nearSeabed, realisticSurface: variant === 'realistic' || variant === 'mirror' });
  if (variant === 'mirror') {
    // The mirror's second render alone: the reflective surface stays hidden, its render runs.
    const water = sea(m).realistic!.mesh;
    sea(m).surface.visible = true;
    water.visible = false;
    const renderer = m.renderer as unknown as THREE.WebGLRenderer;
    m.frameSteps.define('realisticView', () => {
      pending = timed(m, () =>
        water.onBeforeRender(renderer, m.scene, m.camera, water.geometry, water.material as THREE.Material, null as unknown as THREE.Group),
      );
      water.visible = false;
    });
  }
  if (looked) {
    // Lamps, fog and particles drawn straight to the screen: what the lens adds is the rest.
    if (variant === 'lookNoLens') restoreDraw(m, 'plain');
    if (variant === 'realisticViewClearing') restoreDraw(m, 'clearing');
    // The camera stays put: the descent is the feature surface's, not measured here.
    const look = m.abysse.look!;
    m.frameSteps.define('realisticView', ({ dt }) => look.animer(dt, Math.max(0, -m.camera.position.y), null));
  }
  await frame();
  while (m.warmUp.rendusSuspendus > 0) await frame();
  return drawCosts(count);
}

/**
 * `count` draws of the variant already set up, one after another inside one task: no frame is
 * presented between them, so neither the compositor nor the page's timers fall inside a draw.
 * Each draw starts once the one before is drawn, so none pays for another.
 */
function drawnBackToBack(count: number): number[] {
  const m = manager!;
  drawTimes.length = 0;
  for (let i = 0; i < count; i++) {
    drawn(m);
    m.frameSteps.run({ now: performance.now(), frameTimeMs: 1000 / 60, dt: 1 / 60 });
  }
  return drawTimes.slice(0, count);
}

export interface SteadyPair {
  feature: number[];
  baseline: number[];
  ratios: number[];
  /** Each round's fastest draw of either side, and their ratio: what a busy machine's
   * preemptions add to a draw only ever lengthens it. */
  featureBest: number[];
  baselineBest: number[];
  bestRatios: number[];
}

/**
 * A feature and its baseline in turn, `rounds` times, each round `count` back-to-back draws of
 * each side (the order flipping every round); gives each round's medians, fastest draws and
 * their ratios.
 */
async function measureSteady(feature: Variant, baseline: Variant, rounds: number, count: number): Promise<SteadyPair> {
  const out: SteadyPair = { feature: [], baseline: [], ratios: [], featureBest: [], baselineBest: [], bestRatios: [] };
  for (let r = 0; r < rounds; r++) {
    const order = sideOrder([feature, baseline], r);
    const got: Record<string, number[]> = {};
    for (const v of order) {
      await measure(v, 0);
      drawnBackToBack(2);
      got[v] = drawnBackToBack(count);
    }
    out.feature.push(median(got[feature]));
    out.baseline.push(median(got[baseline]));
    out.ratios.push(median(got[feature]) / median(got[baseline]));
    out.featureBest.push(Math.min(...got[feature]));
    out.baselineBest.push(Math.min(...got[baseline]));
    out.bestRatios.push(Math.min(...got[feature]) / Math.min(...got[baseline]));
  }
  return out;
}

/**
 * A feature and its baseline in turn, `rounds` times `count` frames each, so that load on a
 * shared machine falls on both alike; gives the ratio of each round's medians.
 */
async function measurePair(feature: Variant, baseline: Variant, rounds: number, count: number): Promise<{ feature: number[]; baseline: number[]; ratios: number[] }> {
  const out = { feature: [] as number[], baseline: [] as number[], ratios: [] as number[] };
  for (let r = 0; r < rounds; r++) {
    const order = sideOrder([feature, baseline], r);
    const got: Record<string, number> = {};
    for (const v of order) got[v] = median(await measure(v, count));
    out.feature.push(got[feature]);
    out.baseline.push(got[baseline]);
    out.ratios.push(got[feature] / got[baseline]);
  }
  return out;
}

declare global {
  interface Window {
    measureSea(variant: Variant, count: number): Promise<number[]>;
    measureSeaPair(feature: Variant, baseline: Variant, rounds: number, count: number): Promise<{ feature: number[]; baseline: number[]; ratios: number[] }>;
    measureSeaSteady(feature: Variant, baseline: Variant, rounds: number, count: number): Promise<SteadyPair>;
    setDrawRepeats(n: number): void;
  }
}
window.measureSea = measure;
window.measureSeaPair = measurePair;
window.measureSeaSteady = measureSteady;
window.setDrawRepeats = (n) => {
  repeats = Math.max(1, Math.floor(n));
};
