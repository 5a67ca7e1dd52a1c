import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { ATLAS_GAP_PX, ATLAS_WIDTH_PX, LabelAtlas, packShelves, type AtlasSlot } from './labelAtlas';
import type { Baked } from './labelPainter';

function bake(width: number, height: number): Baked {
  const texture = new THREE.Texture({ width, height });
  return { texture, largeur: width, hauteur: height, dispose: () => texture.dispose() };
}

/** A slot back in sheet pixels, y down. */
function pixels(slot: AtlasSlot, sheetHeight: number) {
  return { x: slot.u * ATLAS_WIDTH_PX, y: (1 - slot.v - slot.h) * sheetHeight, width: slot.w * ATLAS_WIDTH_PX, height: slot.h * sheetHeight };
}

const overlap = (a: ReturnType<typeof pixels>, b: ReturnType<typeof pixels>) =>
  a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

describe('packShelves', () => {
  it.each([
    ['one box', [{ width: 10, height: 5 }], [{ x: 0, y: 0 }], 5],
    ['two on a shelf', [{ width: 10, height: 5 }, { width: 10, height: 8 }], [{ x: 0, y: 0 }, { x: 10 + ATLAS_GAP_PX, y: 0 }], 8],
    ['a wrap below the tallest', [{ width: 60, height: 5 }, { width: 30, height: 8 }, { width: 50, height: 4 }], [{ x: 0, y: 0 }, { x: 62, y: 0 }, { x: 0, y: 10 }], 14],
    ['a box wider than the sheet alone on its shelf', [{ width: 150, height: 5 }, { width: 10, height: 5 }], [{ x: 0, y: 0 }, { x: 0, y: 7 }], 12],
  ])('%s', (_, sizes, at, height) => {
    expect(packShelves(sizes, 100)).toEqual({ at, height });
  });
});

describe('LabelAtlas', () => {
  it('keeps every slot on the bake’s own pixels and clear of the others, across repacks', () => {
    const atlas = new LabelAtlas();
    const bakes = Array.from({ length: 300 }, (_, i) => bake(60 + (i % 7) * 13, 22));
    bakes.forEach((b, i) => atlas.ensure(`k${i}`, b));
    // A sheet grown for 300 labels was packed again more than once but far fewer times than labels added.
    expect(atlas.repacks).toBeGreaterThan(1);
    expect(atlas.repacks).toBeLessThan(10);
    const height = atlas.sheetHeight;
    const slots = bakes.map((_, i) => pixels(atlas.slot(`k${i}`), height));
    slots.forEach((s, i) => {
      expect(s.width).toBeCloseTo(bakes[i].largeur, 6);
      expect(s.height).toBeCloseTo(22, 6);
      expect(s.x + s.width).toBeLessThanOrEqual(ATLAS_WIDTH_PX + 1e-6);
      expect(s.y).toBeGreaterThanOrEqual(-1e-6);
    });
    const clashes: string[] = [];
    for (let i = 0; i < slots.length; i++) for (let j = i + 1; j < slots.length; j++) if (overlap(slots[i], slots[j])) clashes.push(`${i} ${j}`);
    expect(clashes).toEqual([]);
  });

  it('packs once for many new labels at once, each on its own pixels', () => {
    const atlas = new LabelAtlas();
    atlas.ensure('old', bake(90, 22));
    const bakes = Array.from({ length: 300 }, (_, i) => bake(60 + (i % 7) * 13, 22));
    const items = [{ key: 'old', bake: bake(90, 22) }, ...bakes.map((b, i) => ({ key: `k${i}`, bake: b }))];
    const before = atlas.repacks;
    atlas.ensureAll(items);
    expect(atlas.repacks - before).toBe(1);
    const height = atlas.sheetHeight;
    const slots = items.map((it) => pixels(atlas.slot(it.key), height));
    slots.forEach((s, i) => expect([s.width, s.height]).toEqual([items[i].bake.largeur, 22].map((v) => expect.closeTo(v, 6))));
    const clashes: string[] = [];
    for (let i = 0; i < slots.length; i++) for (let j = i + 1; j < slots.length; j++) if (overlap(slots[i], slots[j])) clashes.push(`${i} ${j}`);
    expect(clashes).toEqual([]);
    // Already there: nothing moves.
    const first = atlas.slot('k0');
    atlas.ensureAll(items);
    expect([atlas.repacks - before, atlas.slot('k0')]).toEqual([1, first]);
  });

  it('adds a known bake once, takes a re-bake under the same key, and drops what is no longer kept', () => {
    const atlas = new LabelAtlas();
    const a = bake(80, 22);
    atlas.ensure('a', a);
    const first = atlas.slot('a');
    atlas.ensure('a', a);
    expect(atlas.slot('a')).toEqual(first);
    atlas.ensure('a', bake(80, 22));
    expect(atlas.slot('a')).not.toEqual(first);
    atlas.ensure('b', bake(40, 22));
    atlas.keep(new Set(['b']));
    expect(atlas.slot('a')).toEqual({ u: 0, v: 0, w: 0, h: 0 });
    expect(atlas.slot('b').w).toBeGreaterThan(0);
  });

  it('lets its sheet go once no label is kept', () => {
    const atlas = new LabelAtlas();
    atlas.ensure('a', bake(80, 22));
    const sheet = atlas.texture;
    let disposed = 0;
    sheet.addEventListener('dispose', () => (disposed += 1));
    atlas.keep(new Set());
    expect(disposed).toBe(1);
    expect(atlas.texture).not.toBe(sheet);
  });
});
