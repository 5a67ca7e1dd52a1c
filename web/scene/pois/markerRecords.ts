import type { EnuProjector } from '../../geo';
import type { PlacedFrame } from '../sceneHost';
import type { PoiEntry, PoiFrameOf, PoiInput } from './poiInput';

// The markers live in typed arrays reused between frames, so a site of thousands of points
// allocates nothing per frame; a removed marker's slot takes the last one.

const FIRST_CAPACITY = 256;
const SAME_HEIGHT = 1e-6;

export function packColour(text: string): number {
  const m = /^#?([0-9a-f]{6})$/i.exec(text.trim());
  return m ? parseInt(m[1], 16) : 0xffffff;
}

export class MarkerRecords {
  count = 0;
  capacity = 0;
  /** Scene position, y already exaggerated. */
  x = new Float64Array(0);
  y = new Float64Array(0);
  z = new Float64Array(0);
  /** Exaggerated seabed height, NaN when unknown. */
  seabedY = new Float64Array(0);
  colour = new Int32Array(0);
  visible = new Uint8Array(0);
  review = new Uint8Array(0);
  dismissed = new Uint8Array(0);
  offSeabed = new Uint8Array(0);
  ids: string[] = [];
  names: string[] = [];
  colourText: string[] = [];
  #inputs: PoiInput[] = [];
  #frames: PlacedFrame[] = [];
  #slots = new Map<string, number>();
  /** Grows whenever anything drawn changes. */
  version = 0;

  constructor() {
    this.#grow(FIRST_CAPACITY);
  }

  slotOf(id: string): number {
    return this.#slots.get(id) ?? -1;
  }

  /** Places or updates one marker; true when anything changed. */
  upsert(point: PoiInput, projector: EnuProjector, exaggeration: number): boolean {
    let slot = this.slotOf(point.id);
    if (slot < 0) {
      if (this.count === this.capacity) this.#grow(this.capacity * 2);
      slot = this.count++;
      this.#slots.set(point.id, slot);
      this.ids[slot] = point.id;
    } else if (sameInput(this.#inputs[slot], point) && this.#frames[slot].projector === projector && this.#frames[slot].exaggeration === exaggeration) {
      return false;
    }
    const before = this.#inputs[slot];
    const frame = this.#frames[slot];
    const moved =
      !before ||
      before.latitude !== point.latitude ||
      before.longitude !== point.longitude ||
      before.elevation !== point.elevation ||
      before.terrainElevation !== point.terrainElevation ||
      frame.projector !== projector ||
      frame.exaggeration !== exaggeration;
    this.#inputs[slot] = { ...point };
    this.#frames[slot] = { projector, exaggeration };
    if (moved) this.#place(slot, point, projector, exaggeration);
    this.names[slot] = point.name;
    this.colourText[slot] = point.color;
    this.colour[slot] = packColour(point.color);
    this.visible[slot] = point.visible ? 1 : 0;
    this.review[slot] = point.review ? 1 : 0;
    this.dismissed[slot] = point.dismissed ? 1 : 0;
    this.version++;
    return true;
  }

  /** Follows the list: a point whose terrain has no frame keeps its marker, one not listed goes. */
  synchroniser(entries: readonly PoiEntry[], layerOf: PoiFrameOf): boolean {
    let changed = false;
    const listed = new Set<string>();
    for (const { poi, layerId } of entries) {
      listed.add(poi.id);
      const frame = layerOf(layerId);
      if (frame && this.upsert(poi, frame.projector, frame.exaggeration)) changed = true;
    }
    for (const id of [...this.ids.slice(0, this.count)]) if (!listed.has(id) && this.remove(id)) changed = true;
    return changed;
  }

  remove(id: string): boolean {
    const slot = this.slotOf(id);
    if (slot < 0) return false;
    const last = --this.count;
    this.#slots.delete(id);
    if (slot !== last) this.#move(last, slot);
    this.ids.length = this.names.length = this.colourText.length = this.#inputs.length = this.#frames.length = last;
    this.version++;
    return true;
  }

  #place(slot: number, p: PoiInput, projector: EnuProjector, exaggeration: number): void {
    const [x, y, z] = projector.toSceneLocal(p.longitude, p.latitude, p.elevation);
    this.x[slot] = x;
    this.y[slot] = y * exaggeration;
    this.z[slot] = z;
    const seabed = p.terrainElevation;
    if (seabed === null || !Number.isFinite(seabed)) {
      this.seabedY[slot] = NaN;
      this.offSeabed[slot] = 0;
    } else {
      this.seabedY[slot] = projector.toSceneLocal(p.longitude, p.latitude, seabed)[1] * exaggeration;
      this.offSeabed[slot] = Math.abs(p.elevation - seabed) > SAME_HEIGHT ? 1 : 0;
    }
  }

  #move(from: number, to: number): void {
    for (const a of [this.x, this.y, this.z, this.seabedY, this.colour, this.visible, this.review, this.dismissed, this.offSeabed]) a[to] = a[from];
    this.ids[to] = this.ids[from];
    this.names[to] = this.names[from];
    this.colourText[to] = this.colourText[from];
    this.#inputs[to] = this.#inputs[from];
    this.#frames[to] = this.#frames[from];
    this.#slots.set(this.ids[to], to);
  }

  #grow(capacity: number): void {
    const f64 = (a: Float64Array) => {
      const b = new Float64Array(capacity);
      b.set(a);
      return b;
    };
    const u8 = (a: Uint8Array) => {
      const b = new Uint8Array(capacity);
      b.set(a);
      return b;
    };
    this.x = f64(this.x);
    this.y = f64(this.y);
    this.z = f64(this.z);
    this.seabedY = f64(this.seabedY);
    const colour = new Int32Array(capacity);
    colour.set(this.colour);
    this.colour = colour;
    this.visible = u8(this.visible);
    this.review = u8(this.review);
    this.dismissed = u8(this.dismissed);
    this.offSeabed = u8(this.offSeabed);
    this.capacity = capacity;
  }
}

function sameInput(a: PoiInput | undefined, b: PoiInput): boolean {
  if (!a) return false;
  return (
    a.latitude === b.latitude &&
    a.longitude === b.longitude &&
    a.elevation === b.elevation &&
    a.terrainElevation === b.terrainElevation &&
    a.color === b.color &&
    a.visible === b.visible &&
    a.name === b.name &&
    a.review === b.review &&
    a.dismissed === b.dismissed
  );
}
