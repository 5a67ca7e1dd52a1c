import * as THREE from 'three';
import type { Line2 } from 'three/examples/jsm/lines/Line2.js';
import type { LineMaterial } from 'three/examples/jsm/lines/LineMaterial.js';
import { canvasInk, currentTheme, loadFonts, subscribeTheme } from '../../shell';
import { RefCountedCache } from '../cache';
import {
  acceptLabels,
  emptyAnchor,
  labelAnchor,
  labelOffset,
  LABEL_MARGIN_PX,
  measurementVertices,
  type LabelCandidate,
  type ScreenBuffer,
  type XYZ,
} from './labelPlacement';
import { type Rect } from './types';
import { insertionSort } from './insertionSort';
import { LabelBatch } from './labelBatch';
import { defaultLabelPainter, DISC_HALO_PX, type Baked, type LabelPainter } from './labelPainter';
import { MeasurementBatches } from './measurementBatches';
import { packShapes } from './packedShapes';
import { areaFill, disposeDrawn, fillTriangles, wideLine } from './measurementShape';
import { packShape, projectBetween, projectVertices, type Projection } from './screenProjection';

export interface MeasurementInput {
  id: string;
  /** Scene points, heights already exaggerated. */
  points: readonly XYZ[];
  labelText?: string | null;
  selected: boolean;
  closed: boolean;
}

export interface MeasurementLayoutView {
  camera: THREE.PerspectiveCamera;
  largeur: number;
  hauteur: number;
  ratio: number;
  libre: Rect;
  exclusions: readonly Rect[] | null;
}

export const DISC_DIAMETER_PX = 8;
export const SELECTED_DISC_DIAMETER_PX = 12;
export const TEXTURE_CACHE_SIZE = 48;

interface Disc {
  material: THREE.PointsMaterial;
  key: string | null;
  diameter: number;
  /** Baked side in CSS pixels, halo included. */
  baked: number;
}

interface Label {
  key: string;
  bake: Baked;
  largeur: number;
  hauteur: number;
  visible: boolean;
  /** Centre in scene coordinates while visible. */
  position: THREE.Vector3;
}

interface Entry {
  id: string;
  group: THREE.Group;
  points: XYZ[];
  /** The points, and the vertices alone, as x, y, z runs, read by every layout pass. */
  xyz: Float64Array;
  vertexXyz: Float64Array;
  /** Around every point: a measurement wholly off the view gets no label. */
  bounds: THREE.Sphere;
  closed: boolean;
  selected: boolean;
  labelText: string | null;
  vertices: number[];
  /** The vertices again, for the layout (shared packed arrays once packed). */
  vertexIndex: ArrayLike<number>;
  flags: Uint8Array;
  triangles: number[];
  screen: ScreenBuffer;
  // Drawn on their own while selected; otherwise in the shared batches.
  discs: THREE.Points | null;
  fill: THREE.Mesh | null;
  wide: Line2 | null;
  label: Label | null;
  /** This entry's candidate, kept between layout passes. */
  placed: Placed | null;
  /** Where its id falls among all ids in ascending order. */
  rank: number;
  /** Its place in the packed order. */
  slot: number;
}

interface LastView {
  world: THREE.Matrix4;
  projection: THREE.Matrix4;
  largeur: number;
  hauteur: number;
  libre: Rect;
  exclusions: readonly Rect[] | null;
}

interface Placed extends LabelCandidate {
  depth: number;
  label: Label;
  /** Where the id falls among all ids in ascending order: compares as the id does. */
  rank: number;
  /** The layout pass that last offered it, and whether it is in the kept order. */
  pass: number;
  listed: boolean;
}

// Numbers only, as labelPriority orders them: the sort runs every frame while the camera moves.
const byPriority = (p: Placed, q: Placed) => Number(q.selected) - Number(p.selected) || q.visibleLength - p.visibleLength || p.rank - q.rank;

const _viewProjection = new THREE.Matrix4();
const _anchor = emptyAnchor();
const _centre = { x: 0, y: 0 };
const _projection: Projection = { m: _viewProjection.elements, near: 0, width: 0, height: 0 };
const _frustum = new THREE.Frustum();

const sameRect = (a: Rect, b: Rect) => a.x0 === b.x0 && a.y0 === b.y0 && a.x1 === b.x1 && a.y1 === b.y1;
const NO_EXCLUSIONS: readonly Rect[] = [];

function emptyScreen(n: number): ScreenBuffer {
  return { x: new Float64Array(n), y: new Float64Array(n), depth: new Float64Array(n), onScreen: new Uint8Array(n) };
}

/** Draws measurements and places their labels clear of panels and of each other. */
export class MeasurementRenderer {
  readonly group = new THREE.Group();
  readonly #painter: LabelPainter;
  readonly #entries = new Map<string, Entry>();
  readonly #cache = new RefCountedCache<Baked>(TEXTURE_CACHE_SIZE);
  readonly #discs: { plain: Disc; selected: Disc };
  readonly #batches: MeasurementBatches;
  readonly #labels = new LabelBatch();
  /** A label was placed, added or dropped since the batch last drew. */
  #labelsChanged = false;
  /** A label was added or dropped: the atlas may let some bakes go. */
  #keysChanged = false;
  readonly #unsubscribe: () => void;
  #selectedColour = canvasInk();
  #ratio = 1;
  #size = { largeur: 0, hauteur: 0 };
  #metresPerPixel = 0;
  #dirty = true;
  #last: LastView | null = null;
  #disposed = false;
  /** This pass's candidates, kept in last pass's order so sorting them again is quick. */
  readonly #candidates: Placed[] = [];
  readonly #shown: Label[] = [];
  /** An entry came: the ids' ranks are out of date (one leaving keeps the others' order). */
  #ranksStale = true;
  /** The entries the layout walks, their arrays packed together, and their bounds. */
  #packed: Entry[] = [];
  #spheres: Float64Array = new Float64Array(0);
  #packStale = true;
  #view: MeasurementLayoutView | null = null;
  readonly #show = (c: Placed) => {
    const view = this.#view!;
    const x = (c.box.x0 + c.box.x1) / 2;
    const y = (c.box.y0 + c.box.y1) / 2;
    c.label.position.set((x / view.largeur) * 2 - 1, 1 - (y / view.hauteur) * 2, c.depth).unproject(view.camera);
    c.label.visible = true;
  };
  /** Layout passes that did the work (the others returned early). */
  layoutRuns = 0;

  constructor(painter: LabelPainter = defaultLabelPainter) {
    this.#painter = painter;
    this.group.name = 'mesures';
    const disc = (diameter: number): Disc => ({
      // Below one 8-bit step: only the bake's empty corners are dropped, sparing their blend and changing no pixel.
      material: new THREE.PointsMaterial({ sizeAttenuation: false, depthTest: false, depthWrite: false, transparent: true, alphaTest: 0.5 / 255 }),
      key: null,
      diameter,
      baked: diameter,
    });
    this.#discs = { plain: disc(DISC_DIAMETER_PX), selected: disc(SELECTED_DISC_DIAMETER_PX) };
    this.#batches = new MeasurementBatches(this.#discs.plain.material);
    this.#unsubscribe = subscribeTheme(() => this.repaint());
    void loadFonts().then(() => this.repaint());
  }

  upsert(input: MeasurementInput): void {
    this.upsertMany([input]);
  }

  /** Several at once: the shared batches and the label sheet are rebuilt once for all of them. */
  upsertMany(inputs: readonly MeasurementInput[]): void {
    if (this.#disposed || inputs.length === 0) return;
    // Baked on first use: a scene without measurements paints nothing.
    if (!this.#discs.plain.key) this.#bakeDiscs();
    let rebatch = false;
    for (const input of inputs) if (this.#upsertEntry(input)) rebatch = true;
    if (rebatch) this.#rebatch();
    this.#dirty = true;
    this.#drawLabels();
  }

  /** True when the shared batches must be rebuilt. */
  #upsertEntry(input: MeasurementInput): boolean {
    let entry = this.#entries.get(input.id);
    const created = !entry;
    if (!entry) {
      entry = this.#createEntry(input);
      this.#entries.set(input.id, entry);
      this.#ranksStale = true;
    }
    const shapeChanged = created || entry.closed !== input.closed || pointsDiffer(entry.points, input.points);
    if (shapeChanged) {
      entry.points = input.points.map((p) => ({ x: p.x, y: p.y, z: p.z }));
      entry.closed = input.closed;
      this.#rebuildShape(entry);
      this.#packStale = true;
    }
    const selectionChanged = entry.selected !== input.selected;
    entry.selected = input.selected;
    if (shapeChanged || selectionChanged) this.#applyColours(entry);
    entry.labelText = entry.points.length > 0 ? (input.labelText ?? null) : null;
    this.#applyLabel(entry);
    return shapeChanged || selectionChanged;
  }

  remove(id: string): void {
    const entry = this.#entries.get(id);
    if (!entry) return;
    this.#entries.delete(id);
    this.#packStale = true;
    this.#disposeEntry(entry);
    if (!entry.selected) this.#rebatch();
    this.#dirty = true;
    this.#drawLabels();
  }

  setLayerVisible(visible: boolean): void {
    this.group.visible = visible;
    this.#dirty = true;
  }

  hasLabels(): boolean {
    if (!this.group.visible) return false;
    for (const e of this.#entries.values()) if (e.labelText) return true;
    return false;
  }

  /** Places every label for this view; returns early when nothing changed since the last pass. */
  layout(view: MeasurementLayoutView): void {
    if (this.#disposed || this.#entries.size === 0 || !(view.largeur > 0) || !(view.hauteur > 0)) return;
    if (view.ratio !== this.#ratio) {
      this.#ratio = view.ratio;
      this.repaint();
    }
    if (view.largeur !== this.#size.largeur || view.hauteur !== this.#size.hauteur) {
      this.#size = { largeur: view.largeur, hauteur: view.hauteur };
      for (const e of this.#entries.values()) (e.wide?.material as LineMaterial | undefined)?.resolution.set(view.largeur, view.hauteur);
    }
    const camera = view.camera;
    camera.updateMatrixWorld();
    const last = this.#last;
    if (
      !this.#dirty &&
      last &&
      last.world.equals(camera.matrixWorld) &&
      last.projection.equals(camera.projectionMatrix) &&
      last.largeur === view.largeur &&
      last.hauteur === view.hauteur &&
      sameRect(last.libre, view.libre) &&
      last.exclusions === view.exclusions
    ) {
      return;
    }
    // Kept in place: this runs every frame while the camera moves.
    const kept = (this.#last ??= { world: new THREE.Matrix4(), projection: new THREE.Matrix4(), largeur: 0, hauteur: 0, libre: { x0: 0, y0: 0, x1: 0, y1: 0 }, exclusions: null });
    kept.world.copy(camera.matrixWorld);
    kept.projection.copy(camera.projectionMatrix);
    kept.largeur = view.largeur;
    kept.hauteur = view.hauteur;
    Object.assign(kept.libre, view.libre);
    kept.exclusions = view.exclusions;
    this.#dirty = false;
    this.layoutRuns += 1;

    const mpp = (2 * Math.tan(THREE.MathUtils.degToRad(camera.fov) / 2)) / view.hauteur;
    this.#metresPerPixel = mpp;
    const viewProjection = _viewProjection.multiplyMatrices(camera.projectionMatrix, camera.matrixWorldInverse);
    _frustum.setFromProjectionMatrix(viewProjection);
    const planes = cullingPlanes(_frustum);
    if (this.#packStale) this.#pack();
    const spheres = this.#spheres;
    const projection = _projection;
    projection.m = viewProjection.elements;
    projection.near = camera.near;
    projection.width = view.largeur;
    projection.height = view.hauteur;
    // Outside the view no label fits, unless the free part reaches past the view.
    const cull = view.libre.x0 >= 0 && view.libre.y0 >= 0 && view.libre.x1 <= view.largeur && view.libre.y1 <= view.hauteur;
    if (this.#ranksStale) this.#rank();
    const candidates = this.#candidates;
    const pass = this.layoutRuns;
    const ratio = view.ratio;
    for (const e of this.#packed) {
      if (!e.label) continue;
      e.label.visible = false;
      if (cull && outsideView(spheres, e.slot * 4, planes)) continue;
      // The anchor reads only the discs' points; the offset then reads the anchored span.
      projectVertices(e, projection);
      const anchor = labelAnchor(e.screen, e.vertexIndex, e.closed, view.libre, _anchor);
      if (!anchor) continue;
      projectBetween(e, anchor.span.from, anchor.span.to, projection);
      const radius = (e.selected ? SELECTED_DISC_DIAMETER_PX : DISC_DIAMETER_PX) / 2 + DISC_HALO_PX;
      const centre = labelOffset(anchor, e.label.largeur, e.label.hauteur, e.screen, e.flags, radius, undefined, _centre);
      // On whole device pixels, so the bake's texels land on the screen's.
      const x0 = Math.round((centre.x - e.label.largeur / 2) * ratio) / ratio;
      const y0 = Math.round((centre.y - e.label.hauteur / 2) * ratio) / ratio;
      const c = (e.placed ??= { id: e.id, selected: false, visibleLength: 0, box: { x0: 0, y0: 0, x1: 0, y1: 0 }, depth: 0, label: e.label, rank: 0, pass: 0, listed: false });
      c.selected = e.selected;
      c.visibleLength = anchor.visibleLength;
      c.box.x0 = x0;
      c.box.y0 = y0;
      c.box.x1 = x0 + e.label.largeur;
      c.box.y1 = y0 + e.label.hauteur;
      c.depth = anchor.depth;
      c.label = e.label;
      c.rank = e.rank;
      c.pass = pass;
      if (!c.listed) {
        c.listed = true;
        candidates.push(c);
      }
    }
    // Drops those not offered this pass, removed measurements' among them.
    let offered = 0;
    for (const c of candidates) {
      if (c.pass === pass) candidates[offered++] = c;
      else c.listed = false;
    }
    candidates.length = offered;
    insertionSort(candidates, byPriority);
    this.#view = view;
    acceptLabels(candidates, view.libre, view.exclusions ?? NO_EXCLUSIONS, LABEL_MARGIN_PX, this.#show);
    this.#view = null;
    this.#labelsChanged = true;
    this.#drawLabels();
  }

  /** Re-bakes discs and labels in the current theme and ratio. */
  repaint(): void {
    if (this.#disposed) return;
    this.#selectedColour = canvasInk();
    for (const disc of Object.values(this.#discs)) {
      if (disc.key) this.#cache.rendre(disc.key);
      disc.key = null;
    }
    for (const e of this.#entries.values()) this.#dropLabel(e);
    this.#cache.purger();
    if (this.#entries.size > 0) this.#bakeDiscs();
    for (const e of this.#entries.values()) {
      this.#applyColours(e);
      this.#applyLabel(e);
    }
    this.#dirty = true;
    this.#drawLabels();
  }

  /** Where a label sits, or null when hidden (for the capture and the tests). */
  labelState(id: string): { visible: boolean; position: THREE.Vector3; largeur: number; hauteur: number; bake: string } | null {
    const label = this.#entries.get(id)?.label;
    if (!label) return null;
    return { visible: label.visible, position: label.position.clone(), largeur: label.largeur, hauteur: label.hauteur, bake: label.bake.texture.uuid };
  }

  get metresPerPixelAtUnitDepth(): number {
    return this.#metresPerPixel;
  }

  dispose(): void {
    if (this.#disposed) return;
    for (const e of this.#entries.values()) this.#disposeEntry(e);
    this.#entries.clear();
    this.#packed = [];
    this.#candidates.length = 0;
    this.#disposed = true;
    this.#unsubscribe();
    this.#cache.vider();
    this.#batches.dispose();
    this.#labels.dispose();
    for (const disc of Object.values(this.#discs)) disc.material.dispose();
    this.group.removeFromParent();
  }

  #pack(): void {
    this.#packStale = false;
    this.#packed = [...this.#entries.values()];
    this.#spheres = packShapes(this.#packed);
  }

  #rank(): void {
    this.#ranksStale = false;
    const ids = [...this.#entries.keys()].sort((p, q) => (p < q ? -1 : p > q ? 1 : 0));
    ids.forEach((id, i) => {
      const e = this.#entries.get(id)!;
      e.rank = i;
    });
  }

  #createEntry(input: MeasurementInput): Entry {
    const group = new THREE.Group();
    group.name = `mesure:${input.id}`;
    group.matrixAutoUpdate = false;
    return {
      id: input.id,
      group,
      points: [],
      xyz: new Float64Array(0),
      vertexXyz: new Float64Array(0),
      bounds: new THREE.Sphere(),
      closed: input.closed,
      selected: input.selected,
      labelText: null,
      vertices: [],
      vertexIndex: [],
      flags: new Uint8Array(0),
      triangles: [],
      screen: emptyScreen(0),
      discs: null,
      fill: null,
      wide: null,
      label: null,
      placed: null,
      rank: 0,
      slot: 0,
    };
  }

  #rebuildShape(e: Entry): void {
    e.vertices = measurementVertices(e.points, e.closed);
    e.vertexIndex = e.vertices;
    e.flags = new Uint8Array(e.points.length);
    for (const v of e.vertices) e.flags[v] = 1;
    e.triangles = fillTriangles(e.points, e.closed);
    e.screen = emptyScreen(e.points.length);
    const packed = packShape(e.points, e.vertices);
    e.xyz = packed.xyz;
    e.vertexXyz = packed.vertexXyz;
    e.bounds.setFromPoints(e.points.map((p) => new THREE.Vector3(p.x, p.y, p.z)));
  }

  /** A selected measurement's own parts, in the ink: the wide line, its fill and its larger discs. */
  #applyColours(e: Entry): void {
    this.#dropOwnParts(e);
    if (!e.selected) return;
    if (e.points.length >= 2) {
      e.wide = wideLine(e.points, e.closed, this.#selectedColour, this.#size.largeur, this.#size.hauteur);
      e.group.add(e.wide);
    }
    e.fill = areaFill(e.points, e.closed, e.triangles);
    if (e.fill) {
      (e.fill.material as THREE.MeshBasicMaterial).color.set(this.#selectedColour);
      e.group.add(e.fill);
    }
    const positions = new Float32Array(e.vertices.flatMap((v) => [e.points[v].x, e.points[v].y, e.points[v].z]));
    const geometry = new THREE.BufferGeometry();
    geometry.setAttribute('position', new THREE.BufferAttribute(positions, 3));
    e.discs = new THREE.Points(geometry, this.#discs.selected.material);
    e.discs.renderOrder = 11;
    e.discs.frustumCulled = false;
    e.group.add(e.discs);
    for (const o of e.group.children) {
      o.matrixAutoUpdate = false;
      o.updateMatrix();
    }
    // Only a selected measurement has parts of its own; the others would be empty nodes to walk each frame.
    this.group.add(e.group);
  }

  #dropOwnParts(e: Entry): void {
    e.group.removeFromParent();
    disposeDrawn(e.fill);
    disposeDrawn(e.wide);
    e.fill = null;
    e.wide = null;
    if (e.discs) {
      e.discs.removeFromParent();
      e.discs.geometry.dispose();
      e.discs = null;
    }
  }

  #rebatch(): void {
    const shapes = [];
    for (const e of this.#entries.values()) if (!e.selected) shapes.push(e);
    const b = this.#batches;
    b.rebuild(shapes);
    // In the scene only while they draw something: an empty layer stays empty.
    for (const o of [b.lines, b.fills, b.discs]) {
      if (o.visible) this.group.add(o);
      else o.removeFromParent();
    }
  }

  #labelKey(e: Entry): string {
    return `e|${currentTheme()}|${this.#ratio}|${e.selected ? this.#selectedColour : '-'}|${e.labelText}`;
  }

  #applyLabel(e: Entry): void {
    if (!e.labelText) {
      this.#dropLabel(e);
      return;
    }
    const key = this.#labelKey(e);
    if (e.label?.key === key) return;
    this.#dropLabel(e);
    const text = e.labelText;
    const accent = e.selected ? this.#selectedColour : null;
    const style = { theme: currentTheme(), ratio: this.#ratio };
    const bake = this.#cache.prendre(key, () => this.#painter.etiquette(text, style, accent));
    // Hidden until the next layout places it.
    e.label = { key, bake, largeur: bake.largeur, hauteur: bake.hauteur, visible: false, position: new THREE.Vector3() };
    this.#labelsChanged = true;
    this.#keysChanged = true;
  }

  #dropLabel(e: Entry): void {
    if (!e.label) return;
    this.#cache.rendre(e.label.key);
    e.label = null;
    this.#labelsChanged = true;
    this.#keysChanged = true;
  }

  /** Hands the shown labels to the batch after any change to them. */
  #drawLabels(): void {
    if (!this.#labelsChanged || this.#disposed) return;
    this.#labelsChanged = false;
    // Kept between calls: this runs every frame while the camera moves.
    const shown = this.#shown;
    shown.length = 0;
    for (const e of this.#entries.values()) if (e.label?.visible) shown.push(e.label);
    if (this.#keysChanged) {
      this.#keysChanged = false;
      const live = new Set<string>();
      const all = [];
      for (const e of this.#entries.values()) {
        if (!e.label) continue;
        live.add(e.label.key);
        all.push(e.label);
      }
      this.#labels.atlas.keep(live);
      // Every label copied in now, shown or not: a label coming into view while the camera turns
      // would otherwise draw into the sheet and upload it again, a stall for the GPU process.
      this.#labels.atlas.ensureAll(all);
    }
    this.#labels.draw(shown, this.#metresPerPixel);
    // In the scene only while it draws something, as the batches.
    const mesh = this.#labels.mesh;
    if (mesh.visible) this.group.add(mesh);
    else mesh.removeFromParent();
  }

  #bakeDiscs(): void {
    const theme = currentTheme();
    const colour = canvasInk(theme);
    for (const disc of Object.values(this.#discs)) {
      const key = `d|${theme}|${this.#ratio}|${colour}|${disc.diameter}`;
      if (disc.key) this.#cache.rendre(disc.key);
      const bake = this.#cache.prendre(key, () => this.#painter.disque(disc.diameter, colour, { theme, ratio: this.#ratio }));
      disc.key = key;
      disc.baked = bake.largeur;
      // Points are sized in drawing-buffer pixels.
      disc.material.size = bake.largeur * this.#ratio;
      disc.material.map = bake.texture;
      disc.material.needsUpdate = true;
    }
  }

  #disposeEntry(e: Entry): void {
    this.#dropLabel(e);
    this.#dropOwnParts(e);
    e.group.removeFromParent();
  }
}

const _planes = new Float64Array(20);

/** The four sides and the near plane of three's frustum as normal x, y, z and constant runs. */
function cullingPlanes(frustum: THREE.Frustum): Float64Array {
  let k = 0;
  for (const i of [0, 1, 2, 3, 5]) {
    const { normal, constant } = frustum.planes[i];
    _planes[k++] = normal.x;
    _planes[k++] = normal.y;
    _planes[k++] = normal.z;
    _planes[k++] = constant;
  }
  return _planes;
}

/** Wholly beyond a side of the view or behind the near plane; the far plane does not hide a label. */
function outsideView(spheres: Float64Array, at: number, p: Float64Array): boolean {
  // Written out, in Plane.distanceToPoint's order: this runs for every measurement each frame.
  const x = spheres[at];
  const y = spheres[at + 1];
  const z = spheres[at + 2];
  const r = -spheres[at + 3];
  for (let k = 0; k < 20; k += 4) if (p[k] * x + p[k + 1] * y + p[k + 2] * z + p[k + 3] < r) return true;
  return false;
}

function pointsDiffer(a: readonly XYZ[], b: readonly XYZ[]): boolean {
  if (a.length !== b.length) return true;
  for (let i = 0; i < a.length; i++) if (a[i].x !== b[i].x || a[i].y !== b[i].y || a[i].z !== b[i].z) return true;
  return false;
}
