import {
  AmbientLight,
  BufferAttribute,
  BufferGeometry,
  DirectionalLight,
  Mesh,
  MeshStandardMaterial,
  PerspectiveCamera,
  Scene,
  WebGLRenderer,
  type Material,
} from 'three';
import { createTerrainMaterial } from '../../web/terrain/look/terrainMaterial';
import { applyStyleToMaterial } from './styledMaterial';
import { sideOrder } from '../lib/alternate.mjs';

// CPU frame time of every tile of a 2000 x 2000 terrain (31 x 31 tiles of 65 x 65 nodes, 2 m cells)
// at 1280 x 720: render plus a 1 x 1 readPixels, the terrain material in its default style beside
// three's standard material on the same tiles and lights, alternating in blocks of frames.

const TILE = 64;
const TILES = 31;
const CELL = 2;

const height = (x: number, z: number) => -1500 + 120 * Math.sin(x / 310) * Math.cos(z / 470) + 40 * Math.sin((x + z) / 90);

function tile(tx: number, tz: number): BufferGeometry {
  const n = TILE + 1;
  const positions = new Float32Array(n * n * 3);
  const elevations = new Float32Array(n * n);
  const fade = new Float32Array(n * n).fill(1);
  for (let r = 0; r < n; r += 1) {
    for (let c = 0; c < n; c += 1) {
      const x = (tx * TILE + c) * CELL;
      const z = (tz * TILE + r) * CELL;
      const h = height(x, z);
      positions.set([x, h, z], (r * n + c) * 3);
      elevations[r * n + c] = h;
    }
  }
  const indices = new Uint32Array(TILE * TILE * 6);
  let k = 0;
  for (let r = 0; r < TILE; r += 1) {
    for (let c = 0; c < TILE; c += 1) {
      const i = r * n + c;
      indices.set([i, i + n, i + 1, i + 1, i + n, i + n + 1], k);
      k += 6;
    }
  }
  const g = new BufferGeometry();
  g.setAttribute('position', new BufferAttribute(positions, 3));
  g.setAttribute('elevation', new BufferAttribute(elevations, 1));
  g.setAttribute('edgeFade', new BufferAttribute(fade, 1));
  g.setIndex(new BufferAttribute(indices, 1));
  g.computeVertexNormals();
  return g;
}

export interface FrameFigures {
  terrain: number[];
  standard: number[];
  renderer: string;
}

interface Bench {
  renderer: string;
  use(key: 'terrain' | 'standard'): void;
  frame(): number;
  lost(): boolean;
  blocks: number;
}

let bench: Bench | null = null;

/** Builds the tiles, both materials and the view once, compiles and uploads both; gives the renderer's name. */
export function setUpFrameBench(): string {
  if (bench) return bench.renderer;
  const canvas = document.createElement('canvas');
  canvas.style.cssText = 'position:fixed;left:0;top:0;width:1280px;height:720px;z-index:100000';
  document.body.append(canvas);
  const renderer = new WebGLRenderer({ canvas, antialias: false });
  renderer.setPixelRatio(1);
  renderer.setSize(1280, 720, false);
  const gl = renderer.getContext();
  const info = gl.getExtension('WEBGL_debug_renderer_info');
  const name = String(info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER));

  const side = TILES * TILE * CELL;
  const terrain = createTerrainMaterial({ min: -1660, max: -1340 }, 'deep', { supportsEdgeFade: true });
  applyStyleToMaterial(terrain);
  const standard = new MeshStandardMaterial({ roughness: 0.95, metalness: 0, color: 0x6b8a9c });
  const materials = { terrain, standard };
  const scene = new Scene();
  scene.add(new AmbientLight(0xffffff, 1.2));
  const sun = new DirectionalLight(0xffffff, 2.2);
  sun.position.set(-1, 2, -0.6);
  scene.add(sun);
  const meshes: Mesh[] = [];
  for (let tz = 0; tz < TILES; tz += 1) for (let tx = 0; tx < TILES; tx += 1) meshes.push(new Mesh(tile(tx, tz), terrain));
  scene.add(...meshes);
  const camera = new PerspectiveCamera(50, 1280 / 720, 10, 40_000);
  camera.position.set(side / 2, 1500, side * 1.25);
  camera.lookAt(side / 2, -1500, side / 2);

  const pixel = new Uint8Array(4);
  const use = (m: Material) => meshes.forEach((mesh) => (mesh.material = m));
  const frame = () => {
    const start = performance.now();
    renderer.render(scene, camera);
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
    return performance.now() - start;
  };
  // compile and upload both before timing
  for (const m of [terrain, standard]) {
    use(m);
    frame();
    frame();
  }
  bench = { renderer: name, use: (key) => use(materials[key]), frame, lost: () => gl.isContextLost(), blocks: 0 };
  return name;
}

/** One block of `block` frames of each material, the first of them flipping from call to call. */
export function frameBlock(block = 10): { terrain: number[]; standard: number[] } {
  const b = bench!;
  const times = { terrain: [] as number[], standard: [] as number[] };
  const order = sideOrder(['terrain', 'standard'], b.blocks);
  b.blocks += 1;
  for (const key of order) {
    b.use(key);
    b.frame();
    for (let i = 0; i < block; i += 1) times[key].push(b.frame());
  }
  // A lost context draws nothing in no time: figures from it would be false.
  if (b.lost()) throw new Error('The WebGL context was lost during the frame bench');
  return times;
}

export async function runFrameBench(frames = 200, block = 10): Promise<FrameFigures> {
  const renderer = setUpFrameBench();
  const times = { terrain: [] as number[], standard: [] as number[] };
  for (let done = 0; done < frames; done += block) {
    const got = frameBlock(block);
    times.terrain.push(...got.terrain);
    times.standard.push(...got.standard);
    await new Promise((resolve) => setTimeout(resolve, 0));
  }
  return { ...times, renderer };
}

Object.assign(window, { runFrameBench, setUpFrameBench, frameBlock });
