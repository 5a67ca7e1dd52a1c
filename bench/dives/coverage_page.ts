// The coverage benches' page: the scene's coverage layer over one textured plane, drawn by
// three.js with SwiftShader, and the plain forms it is measured against.
import * as THREE from 'three';
import { PassGrid, applyFootprint, type CoverageFootprint } from '../../web/dives/coverage';
import { CoverageTextures } from '../../web/scene/coverage';

const canvas = document.createElement('canvas');
canvas.width = 320;
canvas.height = 200;
document.body.append(canvas);
const renderer = new THREE.WebGLRenderer({ canvas });
const scene = new THREE.Scene();
const camera = new THREE.OrthographicCamera(-1, 1, 1, -1, 0, 10);
camera.position.z = 1;
const material = new THREE.MeshBasicMaterial({ transparent: true });
scene.add(new THREE.Mesh(new THREE.PlaneGeometry(2, 2), material));

/** Draws once with the texture, which uploads whatever it holds to upload. */
function draw(texture: THREE.Texture | null): void {
  if (material.map !== texture) {
    material.map = texture;
    material.needsUpdate = true;
  }
  renderer.render(scene, camera);
}

/** 2 Hz for n samples over a lawnmower of 200 m lanes at 0.5 m/s, at altitude a above the seabed. */
export function lawnmower(n: number, altitude: number): CoverageFootprint[] {
  const halfAcross = 0.55 * altitude;
  const halfAlong = 0.4 * altitude;
  const spacing = 1.5 * halfAcross;
  const perLane = 200 / 0.25;
  return Array.from({ length: n }, (_, seq) => {
    const lane = Math.floor(seq / perLane);
    const along = (seq % perLane) * 0.25;
    const x = lane % 2 === 0 ? along : 200 - along;
    const z = lane * spacing;
    const corners: [number, number, number][] = [[x - halfAlong, -50, z - halfAcross], [x + halfAlong, -50, z - halfAcross], [x + halfAlong, -50, z + halfAcross], [x - halfAlong, -50, z + halfAcross]];
    return { seq, timestampMs: seq * 500, corners, connectedToPrev: seq % perLane !== 0 };
  });
}

/** A 3 km line and back on a lane 20 m over, 1 m/s, two footprints a second, 8 m wide. */
export function longLine(): CoverageFootprint[] {
  const out: CoverageFootprint[] = [];
  for (const [z, dir] of [[0, 1], [20, -1]] as const) {
    for (let s = 0; s <= 3000; s += 0.5) {
      const x = dir > 0 ? s : 3000 - s;
      out.push({ seq: out.length, timestampMs: out.length * 500, corners: [[x - 1, -50, z - 4], [x + 1, -50, z - 4], [x + 1, -50, z + 4], [x - 1, -50, z + 4]], connectedToPrev: s > 0 });
    }
  }
  return out;
}

/**
 * The plain form: a raster that grows by 64 cells on the side a write falls out of, capped at 4,096
 * cells, writes outside a capped raster dropped, and the whole texture uploaded after every change.
 */
class PlainCoverage {
  readonly grid = new PassGrid();
  last: CoverageFootprint | null = null;
  min = [0, 0];
  size = [0, 0];
  data = new Uint8Array(0);
  texture: THREE.DataTexture | null = null;
  changed = false;

  addSample(f: CoverageFootprint): void {
    for (const c of applyFootprint(this.grid, f, this.last)) {
      if (!this.include(c.cx, c.cz)) continue;
      const i = ((c.cz - this.min[1]) * this.size[0] + (c.cx - this.min[0])) * 4;
      this.data[i] = Math.round(Math.min(0.85, 0.2 + 0.15 * (c.passCount - 1)) * 255);
      this.changed = true;
    }
    this.last = f;
  }

  include(cx: number, cz: number): boolean {
    if (!this.texture) return this.reshape([cx - 64, cz - 64], [128, 128]);
    const min = [...this.min];
    const size = [...this.size];
    for (const [axis, c] of [[0, cx], [1, cz]]) {
      if (c < min[axis]) {
        const grow = Math.min(4096 - size[axis], min[axis] - c + 64);
        min[axis] -= grow;
        size[axis] += grow;
      } else if (c >= min[axis] + size[axis]) {
        size[axis] = Math.min(4096, c - min[axis] + 65);
      }
    }
    if (min[0] !== this.min[0] || min[1] !== this.min[1] || size[0] !== this.size[0] || size[1] !== this.size[1]) this.reshape(min, size);
    return cx >= this.min[0] && cx < this.min[0] + this.size[0] && cz >= this.min[1] && cz < this.min[1] + this.size[1];
  }

  reshape(min: number[], size: number[]): true {
    const data = new Uint8Array(size[0] * size[1] * 4);
    for (let z = 0; z < this.size[1]; z++) {
      const row = this.min[1] + z - min[1];
      if (row < 0 || row >= size[1]) continue;
      data.set(this.data.subarray(z * this.size[0] * 4, (z + 1) * this.size[0] * 4), (row * size[0] + (this.min[0] - min[0])) * 4);
    }
    this.texture?.dispose();
    this.texture = new THREE.DataTexture(data, size[0], size[1]);
    [this.min, this.size, this.data] = [min, size, data];
    return true;
  }

  update(): THREE.DataTexture | null {
    if (this.changed && this.texture) this.texture.needsUpdate = true;
    this.changed = false;
    return this.texture;
  }
}

/** Opens a six-hour dive's coverage as the scene does, drawn once at the end; resolves with the raster's cells. */
export async function openHistory(footprints: readonly CoverageFootprint[]): Promise<number> {
  const coverage = new CoverageTextures();
  await coverage.loadHistoryInSlices('rov', footprints);
  draw(coverage.update().drape?.texture ?? null);
  const cells = coverage.raster.data.length / 4;
  draw(null);
  coverage.dispose();
  return cells;
}

/** The same footprints into a pass grid in one synchronous call. */
export function bareRaster(footprints: readonly CoverageFootprint[]): number {
  const grid = new PassGrid();
  let last: CoverageFootprint | null = null;
  for (const f of footprints) {
    applyFootprint(grid, f, last, false);
    last = f;
  }
  return grid.touchedCount;
}

/** Feeds the line one footprint per drawn frame; answers the script time of each (sample, update and draw). */
export async function live(side: 'ours' | 'plain', footprints: readonly CoverageFootprint[]): Promise<number[]> {
  const ours = new CoverageTextures();
  const plain = new PlainCoverage();
  const times: number[] = [];
  for (const f of footprints) {
    // A turn now and then so the page stays alive; each footprint is one frame's work.
    if (times.length % 200 === 0) await new Promise((r) => setTimeout(r, 0));
    const start = performance.now();
    if (side === 'ours') {
      ours.addSample('rov', f);
      draw(ours.update().drape?.texture ?? null);
    } else {
      plain.addSample(f);
      draw(plain.update());
    }
    times.push(performance.now() - start);
  }
  draw(null);
  ours.dispose();
  plain.texture?.dispose();
  return times;
}

Object.assign(window, { __bench: { lawnmower, longLine, openHistory, bareRaster, live }, __ready: true });
