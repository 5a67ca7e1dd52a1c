import * as THREE from 'three';
import { clusterScreenPoints, type ScreenCluster } from './clusterScreenPoints';
import { depthBucketOrder } from './depthBucketOrder';
import type { MarkerHighlights } from './markerHighlights';
import { nearestHead } from './markerPick';
import type { MarkerRecords } from './markerRecords';
import { ReclusterCadence } from './reclusterCadence';
import { headLiftPx, markerHeightPx, projectHeads, type HeadProjection } from './screenProjection';

// Which markers are drawn, in what order, and which collapse into discs: the per-frame work
// of the markers, kept apart from the GPU so it can be checked with a plain camera.

export interface PoiCluster {
  ids: string[];
  /** The members' shared colour, or null when they differ. */
  couleur: string | null;
  /** Mean scene position of the members. */
  centre: THREE.Vector3;
}

export interface ScreenCentre {
  x: number;
  y: number;
}

const ASSUMED_VIEW = 1000;

export class MarkerLayout {
  grappes: PoiCluster[] = [];
  versionGrappes = 0;
  centresGrappes: ScreenCentre[] = [];
  versionCentres = 0;
  /** Slots drawn as pins, back to front. */
  drawn: number[] = [];
  /** Grows when the drawn list or its order changes. */
  versionDrawn = 0;
  #visible: number[] = [];
  #highlighted = new Uint8Array(0);
  #heads: HeadProjection = { x: new Float64Array(0), y: new Float64Array(0), depth: new Float64Array(0) };
  #seenRecords = -1;
  #seenHighlights = -1;
  #scratch = { x: new Float64Array(0), y: new Float64Array(0), colour: new Int32Array(0), highlighted: new Uint8Array(0) };
  #inCluster = new Uint8Array(0);
  readonly #cadence = new ReclusterCadence();
  readonly #vp = new THREE.Matrix4();
  readonly #lastVp = new THREE.Matrix4();
  #camera: THREE.Camera | null = null;
  #width = ASSUMED_VIEW;
  #height = ASSUMED_VIEW;
  #now = 0;

  constructor(
    readonly records: MarkerRecords,
    readonly highlights: MarkerHighlights,
  ) {}

  get drawnCount(): number {
    return this.drawn.length;
  }

  drawnId(index: number): string | null {
    const slot = this.drawn[index];
    return slot === undefined ? null : this.records.ids[slot];
  }

  isHighlightedSlot(slot: number): boolean {
    return this.#highlighted[slot] === 1;
  }

  /** The frame's refresh; true when the drawn pins changed and their buffers want rebuilding. */
  update(camera: THREE.Camera, width: number, height: number, now: number): boolean {
    this.#now = now;
    const drawnBefore = this.versionDrawn;
    this.#refreshVisible();
    this.#vp.multiplyMatrices(camera.projectionMatrix, camera.matrixWorldInverse);
    const moving = this.#camera !== null && (!this.#vp.equals(this.#lastVp) || width !== this.#width || height !== this.#height);
    this.#camera = camera;
    this.#width = width;
    this.#height = height;
    this.#lastVp.copy(this.#vp);
    const recluster = this.#cadence.frame(moving, now);
    if (recluster) {
      this.#project(this.#visible);
      this.#layOut(true);
    }
    if (recluster || moving) this.#placeCentres();
    return this.versionDrawn !== drawnBefore;
  }

  /** Every visible marker as a pin for one picture; the next frame clusters again. */
  dessinerToutPourCapture(camera: THREE.Camera): void {
    this.#refreshVisible();
    this.#vp.multiplyMatrices(camera.projectionMatrix, camera.matrixWorldInverse);
    this.#camera = camera;
    this.#project(this.#visible);
    this.#layOut(false);
    this.#cadence.ask();
  }

  pickScreen(x: number, y: number, camera: THREE.Camera, width: number, height: number): string | null {
    if (this.#stale()) this.update(camera, width, height, this.#now);
    this.#vp.multiplyMatrices(camera.projectionMatrix, camera.matrixWorldInverse);
    const r = this.records;
    projectHeads(this.#vp, r.x, r.y, r.z, this.drawn, width, height, headLiftPx(camera, height), this.#heads);
    const slot = nearestHead(this.drawn, this.#heads.x, this.#heads.y, x, y, markerHeightPx(camera, height));
    return slot < 0 ? null : r.ids[slot];
  }

  /** The ray's origin plus its direction, seen with the last frame's camera and view. */
  pick(raycaster: THREE.Raycaster): string | null {
    const camera = this.#camera ?? raycaster.camera;
    if (!camera) return null;
    const p = raycaster.ray.origin.clone().add(raycaster.ray.direction).project(camera);
    return this.pickScreen((p.x * 0.5 + 0.5) * this.#width, (0.5 - p.y * 0.5) * this.#height, camera, this.#width, this.#height);
  }

  getMarkerPosition(id: string): THREE.Vector3 | null {
    const s = this.records.slotOf(id);
    return s < 0 ? null : new THREE.Vector3(this.records.x[s], this.records.y[s], this.records.z[s]);
  }

  getBounds(ids: readonly string[]): THREE.Box3 | null {
    const box = new THREE.Box3();
    for (const id of ids) {
      const p = this.getMarkerPosition(id);
      if (p) box.expandByPoint(p);
    }
    return box.isEmpty() ? null : box;
  }

  /** One name per id, "" for an id without a marker, so names stay aligned with ids. */
  namesOf(ids: readonly string[]): string[] {
    return ids.map((id) => {
      const s = this.records.slotOf(id);
      return s < 0 ? '' : this.records.names[s];
    });
  }

  #stale(): boolean {
    return this.records.version !== this.#seenRecords || this.highlights.version !== this.#seenHighlights;
  }

  #refreshVisible(): void {
    if (!this.#stale()) return;
    this.#seenRecords = this.records.version;
    this.#seenHighlights = this.highlights.version;
    const r = this.records;
    const h = this.highlights;
    if (this.#highlighted.length < r.capacity) {
      this.#highlighted = new Uint8Array(r.capacity);
      this.#heads = { x: new Float64Array(r.capacity), y: new Float64Array(r.capacity), depth: new Float64Array(r.capacity) };
    }
    this.#visible = [];
    for (let s = 0; s < r.count; s++) {
      const id = r.ids[s];
      this.#highlighted[s] = h.isHighlighted(id) ? 1 : 0;
      if (r.visible[s] && h.passes(id)) this.#visible.push(s);
    }
    this.#cadence.ask();
  }

  #project(slots: readonly number[]): void {
    const camera = this.#camera;
    if (!camera) return;
    const r = this.records;
    projectHeads(this.#vp, r.x, r.y, r.z, slots, this.#width, this.#height, headLiftPx(camera, this.#height), this.#heads);
  }

  #layOut(clustering: boolean): void {
    const visible = this.#visible;
    const heads = this.#heads;
    const n = visible.length;
    const scratch = this.#scratchFor(n);
    for (let k = 0; k < n; k++) {
      const s = visible[k];
      scratch.x[k] = heads.x[s];
      scratch.y[k] = heads.y[s];
      scratch.colour[k] = this.records.colour[s];
      scratch.highlighted[k] = this.#highlighted[s];
    }
    const found: ScreenCluster[] =
      clustering && this.#camera
        ? clusterScreenPoints({ count: n, ...scratch }, this.#width, this.#height, this.highlights.clustering)
        : [];
    // Slots inside a kept cluster, marked by slot.
    const inCluster = this.#inCluster.length >= this.records.capacity ? this.#inCluster.fill(0) : (this.#inCluster = new Uint8Array(this.records.capacity));
    const grappes = found.map((c) => {
      const centre = new THREE.Vector3();
      const ids = c.members.map((m) => {
        const s = visible[m];
        inCluster[s] = 1;
        centre.x += this.records.x[s];
        centre.y += this.records.y[s];
        centre.z += this.records.z[s];
        return this.records.ids[s];
      });
      centre.divideScalar(ids.length);
      const couleur = c.colour === null ? null : this.records.colourText[visible[c.members[0]]];
      return { ids, couleur, centre };
    });
    if (!sameClusters(grappes, this.grappes)) {
      this.grappes = grappes;
      this.versionGrappes++;
    }
    const shown = found.length === 0 ? visible : visible.filter((s) => inCluster[s] === 0);
    const order = depthBucketOrder(shown, this.#camera ? heads.depth : null, this.#highlighted);
    if (!sameList(order, this.drawn)) {
      this.drawn = order;
      this.versionDrawn++;
    }
  }

  /** Screen arrays for the clustering, reused from frame to frame. */
  #scratchFor(n: number) {
    if (this.#scratch.x.length < n) {
      const size = Math.max(n, this.#scratch.x.length * 2);
      this.#scratch = { x: new Float64Array(size), y: new Float64Array(size), colour: new Int32Array(size), highlighted: new Uint8Array(size) };
    }
    return this.#scratch;
  }

  #placeCentres(): void {
    const camera = this.#camera;
    if (!camera) return;
    const n = this.grappes.length;
    const out = { x: new Float64Array(n), y: new Float64Array(n), depth: new Float64Array(n) };
    const all = Array.from({ length: n }, (_, i) => i);
    projectHeads(
      this.#vp,
      this.grappes.map((g) => g.centre.x),
      this.grappes.map((g) => g.centre.y),
      this.grappes.map((g) => g.centre.z),
      all,
      this.#width,
      this.#height,
      headLiftPx(camera, this.#height),
      out,
    );
    this.centresGrappes = all.map((i) => ({ x: out.x[i], y: out.y[i] }));
    this.versionCentres++;
  }
}

function sameList(a: readonly number[], b: readonly number[]): boolean {
  return a.length === b.length && a.every((v, i) => v === b[i]);
}

function sameClusters(a: readonly PoiCluster[], b: readonly PoiCluster[]): boolean {
  return a.length === b.length && a.every((c, i) => c.couleur === b[i].couleur && c.ids.length === b[i].ids.length && c.ids.every((id, k) => id === b[i].ids[k]));
}
