import * as THREE from 'three';
import type { Baked } from './labelPainter';

// Every baked label copied into one canvas, so all labels draw from one
// texture in one draw call. New labels go on the open shelf; when one no
// longer fits, the live ones are packed again from the top.

export const ATLAS_WIDTH_PX = 2048;
/** Between bakes, so linear filtering never reads a neighbour. */
export const ATLAS_GAP_PX = 2;

export interface AtlasSlot {
  /** Texture coordinates of the bake: left, bottom, width, height (0..1, v up). */
  u: number;
  v: number;
  w: number;
  h: number;
}

interface Placed {
  bake: Baked;
  x: number;
  y: number;
  width: number;
  height: number;
}

/** Shelf positions for boxes of these pixel sizes, in order, on a sheet this wide; and the height used. */
export function packShelves(sizes: readonly { width: number; height: number }[], sheetWidth: number, gap = ATLAS_GAP_PX): { at: { x: number; y: number }[]; height: number } {
  const at: { x: number; y: number }[] = [];
  let x = 0;
  let y = 0;
  let shelf = 0;
  for (const s of sizes) {
    if (x > 0 && x + s.width > sheetWidth) {
      y += shelf + gap;
      x = 0;
      shelf = 0;
    }
    at.push({ x, y });
    x += s.width + gap;
    shelf = Math.max(shelf, s.height);
  }
  return { at, height: y + shelf };
}

const pixelsOf = (bake: Baked) => {
  const image = bake.texture.image as { width?: number; height?: number } | null | undefined;
  return { width: Math.max(1, Math.ceil(image?.width ?? 1)), height: Math.max(1, Math.ceil(image?.height ?? 1)) };
};

export class LabelAtlas {
  #canvas: HTMLCanvasElement | null = null;
  #g: CanvasRenderingContext2D | null = null;
  #texture: THREE.Texture = new THREE.Texture();
  readonly #placed = new Map<string, Placed>();
  #cursor = { x: 0, y: 0, shelf: 0 };
  #height = 0;
  #changed = false;
  /** Times the whole sheet was packed again (the others only added). */
  repacks = 0;

  /** The sheet's height in pixels (0 without labels). */
  get sheetHeight(): number {
    return this.#height;
  }

  get texture(): THREE.Texture {
    return this.#texture;
  }

  /** Copies a bake in unless it is there already. Adding may move the others: read slots after. */
  ensure(key: string, bake: Baked): void {
    const p = this.#placed.get(key);
    if (!p || p.bake !== bake) this.#add(key, bake);
  }

  /** Copies in every bake not there yet; when they overflow the sheet, one pack takes all that are left. */
  ensureAll(items: readonly { key: string; bake: Baked }[]): void {
    for (let i = 0; i < items.length; i++) {
      const { key, bake } = items[i];
      const p = this.#placed.get(key);
      if (p && p.bake === bake) continue;
      if (this.#fits(bake)) {
        this.#add(key, bake);
        continue;
      }
      // Packing once for the rest, not once each time the grown sheet fills again.
      for (let j = i; j < items.length; j++) this.#placed.set(items[j].key, { bake: items[j].bake, x: 0, y: 0, ...pixelsOf(items[j].bake) });
      this.#repack();
      return;
    }
  }

  /** Where an ensured bake sits. */
  slot(key: string): AtlasSlot {
    return this.slotInto(key, { u: 0, v: 0, w: 0, h: 0 });
  }

  /** As slot, written into out: read for every shown label each frame. */
  slotInto(key: string, out: AtlasSlot): AtlasSlot {
    const p = this.#placed.get(key);
    if (!p) {
      out.u = out.v = out.w = out.h = 0;
      return out;
    }
    const h = this.#height;
    out.u = p.x / ATLAS_WIDTH_PX;
    out.v = 1 - (p.y + p.height) / h;
    out.w = p.width / ATLAS_WIDTH_PX;
    out.h = p.height / h;
    return out;
  }

  /** Keeps only these keys; their room is taken back at the next pack. */
  keep(live: ReadonlySet<string>): void {
    for (const key of this.#placed.keys()) if (!live.has(key)) this.#placed.delete(key);
    if (this.#placed.size === 0 && this.#height > 0) this.#release();
  }

  /** Uploads the sheet if anything was drawn into it since the last call. */
  flush(): void {
    if (!this.#changed) return;
    this.#changed = false;
    this.#texture.needsUpdate = this.#canvas !== null;
  }

  dispose(): void {
    this.#placed.clear();
    this.#release();
  }

  /** With no labels left, the sheet goes too. */
  #release(): void {
    this.#texture.dispose();
    this.#texture = new THREE.Texture();
    this.#canvas = null;
    this.#g = null;
    this.#height = 0;
    this.#cursor = { x: 0, y: 0, shelf: 0 };
    this.#changed = false;
  }

  #fits(bake: Baked): boolean {
    const { width, height } = pixelsOf(bake);
    const c = this.#cursor;
    const y = c.x > 0 && c.x + width > ATLAS_WIDTH_PX ? c.y + c.shelf + ATLAS_GAP_PX : c.y;
    return y + height <= this.#height;
  }

  #add(key: string, bake: Baked): void {
    const { width, height } = pixelsOf(bake);
    const c = this.#cursor;
    if (c.x > 0 && c.x + width > ATLAS_WIDTH_PX) {
      c.y += c.shelf + ATLAS_GAP_PX;
      c.x = 0;
      c.shelf = 0;
    }
    if (c.y + height > this.#height) {
      this.#placed.set(key, { bake, x: 0, y: 0, width, height });
      this.#repack();
      return;
    }
    const p = { bake, x: c.x, y: c.y, width, height };
    c.x += width + ATLAS_GAP_PX;
    c.shelf = Math.max(c.shelf, height);
    this.#placed.set(key, p);
    this.#draw(p);
  }

  #repack(): void {
    this.repacks += 1;
    const all = [...this.#placed.values()];
    const { at, height } = packShelves(all, ATLAS_WIDTH_PX);
    all.forEach((p, i) => Object.assign(p, at[i]));
    // Room to grow, so the next labels rarely force another pack.
    const sheet = Math.max(64, 2 ** Math.ceil(Math.log2(Math.max(1, height) * 1.5)));
    if (sheet !== this.#height) this.#resize(sheet);
    else this.#g?.clearRect(0, 0, ATLAS_WIDTH_PX, sheet);
    const last = all.at(-1);
    const shelfTop = last ? last.y : 0;
    let shelf = 0;
    for (const p of all) if (p.y === shelfTop) shelf = Math.max(shelf, p.height);
    this.#cursor = { x: last ? last.x + last.width + ATLAS_GAP_PX : 0, y: shelfTop, shelf };
    for (const p of all) this.#draw(p);
  }

  #resize(height: number): void {
    this.#height = height;
    // A texture's size is fixed once uploaded: a new size needs a new texture.
    this.#texture.dispose();
    const canvas = typeof document === 'undefined' ? null : document.createElement('canvas');
    if (canvas) {
      canvas.width = ATLAS_WIDTH_PX;
      canvas.height = height;
    }
    this.#g = canvas?.getContext('2d') ?? null;
    this.#canvas = this.#g ? canvas : null;
    const t = this.#canvas ? new THREE.CanvasTexture(this.#canvas) : new THREE.Texture();
    t.colorSpace = THREE.SRGBColorSpace;
    t.generateMipmaps = false;
    t.minFilter = THREE.LinearFilter;
    t.magFilter = THREE.LinearFilter;
    t.needsUpdate = false;
    this.#texture = t;
    this.#changed = true;
  }

  #draw(p: Placed): void {
    this.#changed = true;
    const g = this.#g;
    const image = p.bake.texture.image as CanvasImageSource | null | undefined;
    if (!g || !image) return;
    g.clearRect(p.x, p.y, p.width, p.height);
    g.drawImage(image, p.x, p.y);
  }
}
