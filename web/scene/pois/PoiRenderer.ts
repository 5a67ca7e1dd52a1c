import * as THREE from 'three';
import type { EnuProjector } from '../../geo';
import type { LayerHost, SceneLayer } from '../core/sceneLayer';
import { MarkerHighlights } from './markerHighlights';
import { MarkerLayout, type PoiCluster, type ScreenCentre } from './markerLayout';
import { wantsStem } from './markerPick';
import { MarkerRecords } from './markerRecords';
import { createPinMaterial, STATE_DISMISSED, STATE_HIGHLIGHTED, STATE_HOVERED, STATE_REVIEW } from './pinShader';
import type { PoiEntry, PoiFrameOf, PoiInput } from './poiInput';

// The points' pins in the scene: records and layout on the page thread, one instanced mesh
// and one line set on the GPU, refilled only when the drawn pins change.

const FIRST_CAPACITY = 256;
/** Each 8-bit sRGB channel value in linear light, as the shader mixes colours. */
const SRGB_TO_LINEAR = Float32Array.from({ length: 256 }, (_, v) => new THREE.Color().setRGB(v / 255, 0, 0, THREE.SRGBColorSpace).r);

export class PoiRenderer implements SceneLayer {
  readonly id = 'poiRenderer';
  readonly group = new THREE.Group();
  readonly records = new MarkerRecords();
  readonly highlights = new MarkerHighlights();
  readonly layout = new MarkerLayout(this.records, this.highlights);
  #capacity = 0;
  #mesh!: THREE.InstancedMesh;
  #stems!: THREE.LineSegments;
  readonly #quad = new THREE.PlaneGeometry(1, 1).translate(0, 0.5, 0);
  readonly #material = createPinMaterial();
  readonly #stemMaterial = new THREE.LineBasicMaterial({ color: 0xffffff, transparent: true, opacity: 0.35, depthWrite: false, fog: true });
  #seenHighlights = -1;
  #seenRecords = -1;

  constructor() {
    this.group.name = 'poi';
    this.#grow(FIRST_CAPACITY);
  }

  get object(): THREE.Object3D {
    return this.group;
  }

  attach(_host: LayerHost): void {}

  upsert(point: PoiInput, projector: EnuProjector, exaggeration: number): void {
    this.records.upsert(point, projector, exaggeration);
  }

  synchroniser(entries: readonly PoiEntry[], layerOf: PoiFrameOf): void {
    this.records.synchroniser(entries, layerOf);
  }

  remove(id: string): void {
    this.records.remove(id);
  }

  setLayerVisible(on: boolean): void {
    this.highlights.setLayerVisible(on);
  }
  setSelected(id: string | null): void {
    this.highlights.setSelected(id);
  }
  setFilter(ids: ReadonlySet<string> | null): void {
    this.highlights.setFilter(ids);
  }
  setChoice(ids: ReadonlySet<string>): void {
    this.highlights.setChoice(ids);
  }
  setHover(id: string | null): void {
    this.highlights.setHover(id);
  }
  setClustering(on: boolean): void {
    this.highlights.setClustering(on);
  }

  getMarkerPosition(id: string): THREE.Vector3 | null {
    return this.layout.getMarkerPosition(id);
  }
  getBounds(ids: readonly string[]): THREE.Box3 | null {
    return this.layout.getBounds(ids);
  }
  namesOf(ids: readonly string[]): string[] {
    return this.layout.namesOf(ids);
  }
  get drawnCount(): number {
    return this.layout.drawnCount;
  }
  drawnId(index: number): string | null {
    return this.layout.drawnId(index);
  }
  grappes(): readonly PoiCluster[] {
    return this.layout.grappes;
  }
  get versionGrappes(): number {
    return this.layout.versionGrappes;
  }
  centresGrappes(): readonly ScreenCentre[] {
    return this.layout.centresGrappes;
  }
  get versionCentres(): number {
    return this.layout.versionCentres;
  }

  update(camera: THREE.Camera, width: number, height: number, now: number): void {
    this.#material.uniforms.perspective.value = (camera as THREE.PerspectiveCamera).isPerspectiveCamera ? 1 : 0;
    const redrawn = this.layout.update(camera, width, height, now);
    if (redrawn || this.#stateChanged()) this.#fill();
  }

  pickScreen(x: number, y: number, camera: THREE.Camera, width: number, height: number): string | null {
    return this.layout.pickScreen(x, y, camera, width, height);
  }

  pick(raycaster: THREE.Raycaster): string | null {
    return this.layout.pick(raycaster);
  }

  dessinerToutPourCapture(camera: THREE.Camera): void {
    this.layout.dessinerToutPourCapture(camera);
    this.#fill();
  }

  dispose(): void {
    this.#quad.dispose();
    this.#material.dispose();
    this.#stemMaterial.dispose();
    this.#mesh.dispose();
    this.#stems.geometry.dispose();
    this.group.clear();
  }

  #stateChanged(): boolean {
    const changed = this.highlights.version !== this.#seenHighlights || this.records.version !== this.#seenRecords;
    this.#seenHighlights = this.highlights.version;
    this.#seenRecords = this.records.version;
    return changed;
  }

  /** Writes the drawn pins and their stems; only the used range is uploaded. */
  #fill(): void {
    const drawn = this.layout.drawn;
    if (drawn.length > this.#capacity) {
      let c = this.#capacity;
      while (c < drawn.length) c *= 2;
      this.#grow(c);
    }
    const geometry = this.#mesh.geometry;
    const offset = geometry.getAttribute('poiOffset') as THREE.InstancedBufferAttribute;
    const colour = geometry.getAttribute('poiColour') as THREE.InstancedBufferAttribute;
    const state = geometry.getAttribute('poiState') as THREE.InstancedBufferAttribute;
    const stemPositions = this.#stems.geometry.getAttribute('position') as THREE.BufferAttribute;
    // Written straight into the arrays: thousands of pins are refilled on every re-clustering.
    const o = offset.array as Float32Array;
    const c = colour.array as Float32Array;
    const st = state.array as Float32Array;
    const sp = stemPositions.array as Float32Array;
    const r = this.records;
    const h = this.highlights;
    let stems = 0;
    for (let k = 0; k < drawn.length; k++) {
      const s = drawn[k];
      const id = r.ids[s];
      const x = r.x[s];
      const y = r.y[s];
      const z = r.z[s];
      o[k * 3] = x;
      o[k * 3 + 1] = y;
      o[k * 3 + 2] = z;
      const hex = r.colour[s];
      c[k * 3] = SRGB_TO_LINEAR[(hex >> 16) & 255];
      c[k * 3 + 1] = SRGB_TO_LINEAR[(hex >> 8) & 255];
      c[k * 3 + 2] = SRGB_TO_LINEAR[hex & 255];
      const lifted = this.layout.isHighlightedSlot(s);
      st[k] =
        (r.review[s] ? STATE_REVIEW : 0) |
        (r.dismissed[s] ? STATE_DISMISSED : 0) |
        (id === h.selected || h.choice.has(id) ? STATE_HIGHLIGHTED : 0) |
        (id === h.hovered ? STATE_HOVERED : 0);
      const seabed = r.seabedY[s];
      if (!Number.isNaN(seabed) && wantsStem(y, seabed, r.offSeabed[s] === 1, lifted)) {
        const at = stems * 6;
        sp[at] = sp[at + 3] = x;
        sp[at + 1] = y;
        sp[at + 4] = seabed;
        sp[at + 2] = sp[at + 5] = z;
        stems++;
      }
    }
    for (const a of [offset, colour, state]) {
      a.clearUpdateRanges();
      a.addUpdateRange(0, drawn.length * a.itemSize);
      a.needsUpdate = true;
    }
    stemPositions.clearUpdateRanges();
    stemPositions.addUpdateRange(0, stems * 6);
    stemPositions.needsUpdate = true;
    this.#mesh.count = drawn.length;
    this.#stems.geometry.setDrawRange(0, stems * 2);
    // Nothing to draw is nothing uploaded: a scene without points holds none of their buffers.
    this.#mesh.visible = drawn.length > 0;
    this.#stems.visible = stems > 0;
  }

  #grow(capacity: number): void {
    const old = this.#mesh;
    const geometry = new THREE.InstancedBufferGeometry();
    geometry.index = this.#quad.index;
    geometry.setAttribute('position', this.#quad.getAttribute('position'));
    geometry.setAttribute('uv', this.#quad.getAttribute('uv'));
    geometry.setAttribute('poiOffset', new THREE.InstancedBufferAttribute(new Float32Array(capacity * 3), 3).setUsage(THREE.DynamicDrawUsage));
    geometry.setAttribute('poiColour', new THREE.InstancedBufferAttribute(new Float32Array(capacity * 3), 3).setUsage(THREE.DynamicDrawUsage));
    geometry.setAttribute('poiState', new THREE.InstancedBufferAttribute(new Float32Array(capacity), 1).setUsage(THREE.DynamicDrawUsage));
    const mesh = new THREE.InstancedMesh(geometry, this.#material, capacity);
    mesh.name = 'poi-marqueurs';
    mesh.count = 0;
    mesh.visible = false;
    mesh.frustumCulled = false;
    mesh.renderOrder = 10;
    // Pins are picked on screen; the scene's ray casts go through them.
    mesh.raycast = () => {};
    const lineGeometry = new THREE.BufferGeometry();
    lineGeometry.setAttribute('position', new THREE.BufferAttribute(new Float32Array(capacity * 6), 3).setUsage(THREE.DynamicDrawUsage));
    lineGeometry.setDrawRange(0, 0);
    const stems = new THREE.LineSegments(lineGeometry, this.#stemMaterial);
    stems.name = 'poi-tiges';
    stems.visible = false;
    stems.frustumCulled = false;
    stems.raycast = () => {};
    if (old) {
      this.group.remove(old, this.#stems);
      old.geometry.dispose();
      this.#stems.geometry.dispose();
    }
    this.#mesh = mesh;
    this.#stems = stems;
    this.group.add(stems, mesh);
    this.#capacity = capacity;
  }
}
