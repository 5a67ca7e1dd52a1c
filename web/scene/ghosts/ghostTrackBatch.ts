import * as THREE from 'three';
import { LineMaterial } from 'three/examples/jsm/lines/LineMaterial.js';
import { LineSegments2 } from 'three/examples/jsm/lines/LineSegments2.js';
import { LineSegmentsGeometry } from 'three/examples/jsm/lines/LineSegmentsGeometry.js';

// Many ghosts' dashed tracks as one wide line and one draw call: in a software
// renderer each draw costs more than the thousands of segments it holds. Every
// track owns a fixed region of the shared buffers, so it writes and uploads only
// its own new segments; its colour, dash scale and visibility are uniforms.

export const TRACKS_PER_LINE = 16;

/** Dash distance of a blanked segment; real ones run from zero up. */
export const BLANK = -1;

export interface TrackLineLook {
  linewidth: number;
  dashSize: number;
  gapSize: number;
  opacity: number;
}

/** A track's region in the shared buffers, as its writer sees it. */
export interface TrackRegion {
  readonly offset: number;
  readonly capacity: number;
  ends(): Float32Array;
  distances(): Float32Array;
  /** Marks `count` slots from region slot `slot` for upload; `withEnds` false uploads the distances only. */
  mark(slot: number, count: number, withEnds: boolean): void;
  /** The region's slots now in use and its bounds changed. */
  changed(): void;
}

interface Member {
  used(): number;
  bounds: THREE.Box3;
}

export class GhostTrackBatch {
  readonly line: LineSegments2;
  readonly material: LineMaterial;
  readonly #capacity: number;
  readonly #members: (Member | null)[] = [];
  readonly #look: THREE.Vector4[];
  readonly #dash: number[];
  #regions = 0;
  #ends!: THREE.InstancedInterleavedBuffer;
  #distances!: THREE.InstancedInterleavedBuffer;

  /** `capacity` segments a track. */
  constructor(capacity: number, look: TrackLineLook) {
    this.#capacity = Math.max(1, capacity);
    this.#look = Array.from({ length: TRACKS_PER_LINE }, () => new THREE.Vector4(1, 1, 1, 0));
    this.#dash = new Array<number>(TRACKS_PER_LINE).fill(1);
    this.material = trackMaterial(look, this.#look, this.#dash);
    this.line = new LineSegments2(this.#allocate(1), this.material);
    this.line.renderOrder = 2;
    // It spans every ghost's track: testing its bounds would save nothing.
    this.line.frustumCulled = false;
    this.line.visible = false;
  }

  get size(): number {
    return this.#members.filter(Boolean).length;
  }

  get full(): boolean {
    return this.size >= TRACKS_PER_LINE;
  }

  /** Takes the lowest free region; null when the line holds as many tracks as it can. */
  join(member: Member): { index: number; region: TrackRegion } | null {
    let index = this.#members.indexOf(null);
    if (index < 0) index = this.#members.length;
    if (index >= TRACKS_PER_LINE) return null;
    this.#members[index] = member;
    if (index >= this.#regions) this.#grow(index + 1);
    this.#look[index].set(1, 1, 1, 0);
    this.#dash[index] = 1;
    const offset = index * this.#capacity;
    const region: TrackRegion = {
      offset,
      capacity: this.#capacity,
      ends: () => this.#ends.array as Float32Array,
      distances: () => this.#distances.array as Float32Array,
      mark: (slot, count, withEnds) => this.#mark(offset + slot, count, withEnds),
      changed: () => this.#refresh(),
    };
    return { index, region };
  }

  /** Blanks the region so the next track there starts clean. */
  leave(index: number): void {
    if (!this.#members[index]) return;
    this.#members[index] = null;
    while (this.#members.length > 0 && this.#members.at(-1) === null) this.#members.pop();
    this.#look[index].w = 0;
    (this.#distances.array as Float32Array).fill(BLANK, index * this.#capacity * 2, (index + 1) * this.#capacity * 2);
    this.#mark(index * this.#capacity, this.#capacity, false);
    this.#refresh();
    // The last track gone: its buffers leave the GPU too.
    if (this.size === 0) this.line.geometry.dispose();
  }

  setColour(index: number, colour: THREE.ColorRepresentation): void {
    const c = new THREE.Color(colour);
    this.#look[index].x = c.r;
    this.#look[index].y = c.g;
    this.#look[index].z = c.b;
  }

  setShown(index: number, shown: boolean): void {
    this.#look[index].w = shown ? 1 : 0;
  }

  shown(index: number): boolean {
    return this.#look[index].w > 0.5;
  }

  setDashScale(index: number, scale: number): void {
    this.#dash[index] = scale;
  }

  dashScale(index: number): number {
    return this.#dash[index];
  }

  setResolution(width: number, height: number, linewidth: number): void {
    this.material.resolution.set(width, height);
    this.material.linewidth = linewidth;
  }

  dispose(): void {
    this.#members.length = 0;
    this.line.removeFromParent();
    this.line.geometry.dispose();
    this.material.dispose();
  }

  /** Shared buffers for `regions` tracks, every slot blank; what the old ones held is kept. */
  #allocate(regions: number): LineSegmentsGeometry {
    const slots = regions * this.#capacity;
    const ends = new Float32Array(slots * 6);
    const distances = new Float32Array(slots * 2).fill(BLANK);
    const tracks = new Float32Array(slots);
    for (let r = 0; r < regions; r++) tracks.fill(r, r * this.#capacity, (r + 1) * this.#capacity);
    if (this.#regions > 0) {
      ends.set(this.#ends.array as Float32Array);
      distances.set(this.#distances.array as Float32Array);
    }
    this.#regions = regions;
    this.#ends = new THREE.InstancedInterleavedBuffer(ends, 6, 1).setUsage(THREE.DynamicDrawUsage);
    this.#distances = new THREE.InstancedInterleavedBuffer(distances, 2, 1).setUsage(THREE.DynamicDrawUsage);
    const g = new LineSegmentsGeometry();
    g.setAttribute('instanceStart', new THREE.InterleavedBufferAttribute(this.#ends, 3, 0));
    g.setAttribute('instanceEnd', new THREE.InterleavedBufferAttribute(this.#ends, 3, 3));
    g.setAttribute('instanceDistanceStart', new THREE.InterleavedBufferAttribute(this.#distances, 1, 0));
    g.setAttribute('instanceDistanceEnd', new THREE.InterleavedBufferAttribute(this.#distances, 1, 1));
    g.setAttribute('instanceTrack', new THREE.InstancedBufferAttribute(tracks, 1));
    g.instanceCount = 0;
    g.boundingBox = new THREE.Box3();
    g.boundingSphere = new THREE.Sphere();
    return g;
  }

  #grow(needed: number): void {
    let regions = Math.max(1, this.#regions);
    while (regions < needed) regions *= 2;
    const old = this.line?.geometry;
    const g = this.#allocate(Math.min(regions, TRACKS_PER_LINE));
    if (old) {
      old.dispose();
      this.line.geometry = g;
    }
  }

  /** Adds a range to the upload, merged into one it touches. */
  #mark(start: number, count: number, withEnds: boolean): void {
    if (count <= 0) return;
    if (withEnds) widen(this.#ends, start * 6, count * 6);
    widen(this.#distances, start * 2, count * 2);
  }

  /** Draws up to the last region's used slots: the blank ones below it are dropped in the vertex shader. */
  #refresh(): void {
    const g = this.line.geometry;
    let count = 0;
    g.boundingBox!.makeEmpty();
    this.#members.forEach((m, i) => {
      if (!m) return;
      const used = m.used();
      if (used > 0) count = i * this.#capacity + used;
      g.boundingBox!.union(m.bounds);
    });
    g.instanceCount = count;
    if (g.boundingBox!.isEmpty()) g.boundingSphere!.makeEmpty();
    else g.boundingBox!.getBoundingSphere(g.boundingSphere!);
    this.line.visible = count > 0;
  }
}

/** One upload range per disjoint stretch: a write next to or over an earlier one widens it. */
function widen(buffer: THREE.InstancedInterleavedBuffer, start: number, count: number): void {
  buffer.needsUpdate = true;
  const end = start + count;
  for (const r of buffer.updateRanges) {
    if (start <= r.start + r.count && end >= r.start) {
      const from = Math.min(r.start, start);
      r.count = Math.max(r.start + r.count, end) - from;
      r.start = from;
      return;
    }
  }
  buffer.addUpdateRange(start, count);
}

const DECLARATIONS = /* glsl */ `
attribute float instanceTrack;
uniform vec4 trackLook[${TRACKS_PER_LINE}];
uniform float trackDash[${TRACKS_PER_LINE}];
varying vec3 vTrackColour;
void main() {
  int track = int(instanceTrack + 0.5);
  vTrackColour = trackLook[track].rgb;
  float trackDashScale = trackDash[track];
`;

// A blanked segment, or one of a hidden track, collapses onto one point outside
// the clip volume, so it is rejected before rasterising; NaN positions would
// leave that to the rasteriser's undefined handling.
const HIDE = /* glsl */ `
  #include <fog_vertex>
  if (instanceDistanceStart < 0.0 || trackLook[track].a < 0.5) gl_Position = vec4(0.0, 0.0, 2.0, 1.0);
`;

function patch(source: string, from: string, to: string, count = 1): string {
  const parts = source.split(from);
  if (parts.length !== count + 1) throw new Error(`Track line shader: "${from}" found ${parts.length - 1} times.`);
  return parts.join(to);
}

function trackMaterial(look: TrackLineLook, colours: THREE.Vector4[], dashes: number[]): LineMaterial {
  const material = new LineMaterial({
    color: 0xffffff,
    linewidth: look.linewidth,
    worldUnits: false,
    dashed: true,
    dashSize: look.dashSize,
    gapSize: look.gapSize,
    dashScale: 1,
    transparent: true,
    opacity: look.opacity,
    depthWrite: false,
  });
  material.name = 'fantome-trace';
  let vertex = material.vertexShader;
  const main = vertex.lastIndexOf('void main() {');
  vertex = vertex.slice(0, main) + DECLARATIONS + vertex.slice(main + 'void main() {'.length);
  vertex = patch(vertex, 'dashScale * instanceDistance', 'trackDashScale * instanceDistance', 2);
  vertex = patch(vertex, '#include <fog_vertex>', HIDE);
  material.vertexShader = vertex;
  material.fragmentShader = patch(
    patch(material.fragmentShader, 'varying float vLineDistance;', 'varying float vLineDistance;\nvarying vec3 vTrackColour;'),
    'vec4 diffuseColor = vec4( diffuse, alpha );',
    'vec4 diffuseColor = vec4( diffuse * vTrackColour, alpha );',
  );
  material.uniforms.trackLook = { value: colours };
  material.uniforms.trackDash = { value: dashes };
  return material;
}
