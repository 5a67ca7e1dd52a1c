import * as THREE from 'three';
import { describe, expect, it, vi } from 'vitest';
import { SegmentBatch } from './segmentBatch';

const run = (...xs: number[]) => xs.map((x) => ({ x, y: -2, z: 0 }));

/** The x of every drawn vertex, in buffer order. */
function drawnXs(batch: SegmentBatch): number[] {
  const g = batch.line.geometry;
  const a = g.attributes.position.array as Float32Array;
  return Array.from({ length: g.drawRange.count }, (_, v) => a[v * 3]);
}

describe('SegmentBatch', () => {
  it('packs the shown slots in order, one segment per pair, runs never joined', () => {
    const batch = new SegmentBatch(new THREE.LineBasicMaterial(), 16);
    const a = batch.slot(8);
    const b = batch.slot(8);
    const c = batch.slot(8);
    a.drawRuns([run(1, 2, 3)], 3);
    b.drawRuns([run(10, 11), run(20, 21)], 3);
    c.drawPath(run(100, 101, 102), true, 3);
    expect(drawnXs(batch)).toEqual([1, 2, 2, 3, 10, 11, 20, 21, 100, 101, 101, 102, 102, 100]);
    expect((batch.line.geometry.attributes.position.array as Float32Array)[1]).toBe(-6);
    expect(batch.line.visible).toBe(true);
  });

  it.each([
    ['hiding a slot moves the later ones up', (s: ReturnType<SegmentBatch['slot']>[]) => s[1].setShown(false), [1, 2, 100, 101]],
    ['showing it again puts it back in its place', (s: ReturnType<SegmentBatch['slot']>[]) => (s[1].setShown(false), s[1].setShown(true)), [1, 2, 10, 11, 100, 101]],
    ['a slot drawn empty drops out', (s: ReturnType<SegmentBatch['slot']>[]) => s[1].drawRuns([], 1), [1, 2, 100, 101]],
    ['a released slot leaves no gap', (s: ReturnType<SegmentBatch['slot']>[]) => s[0].dispose(), [10, 11, 100, 101]],
    ['a slot that grows pushes the later ones on', (s: ReturnType<SegmentBatch['slot']>[]) => s[0].drawRuns([run(1, 2, 3)], 1), [1, 2, 2, 3, 10, 11, 100, 101]],
  ])('%s', (_name, change, xs) => {
    const batch = new SegmentBatch(new THREE.LineBasicMaterial(), 16);
    const slots = [batch.slot(4), batch.slot(4), batch.slot(4)];
    slots.forEach((s, i) => s.drawRuns([run(10 ** i, 10 ** i + 1)], 1));
    change(slots);
    expect(drawnXs(batch)).toEqual(xs);
  });

  it('rewrites only the range of a slot whose count is unchanged', () => {
    const batch = new SegmentBatch(new THREE.LineBasicMaterial(), 16);
    const slots = [batch.slot(4, 0xff0000), batch.slot(4, 0x00ff00), batch.slot(4, 0x0000ff)];
    slots.forEach((s, i) => s.drawRuns([run(10 ** i, 10 ** i + 1, 10 ** i + 2)], 1));
    const attr = batch.line.geometry.attributes.position as THREE.BufferAttribute;
    const colours = batch.line.geometry.attributes.color as THREE.BufferAttribute;
    attr.clearUpdateRanges();
    colours.clearUpdateRanges();
    const coloursVersion = colours.version;
    // A full trail moving on: the same count, new points, its colours left where they are.
    slots[1].drawRuns([run(11, 12, 13)], 1);
    expect(attr.updateRanges).toEqual([{ start: 12, count: 12 }]);
    expect([colours.version, colours.updateRanges]).toEqual([coloursVersion, []]);
    const green = Array.from({ length: 4 }, (_, v) => colours.getY(4 + v));
    expect(green).toEqual([1, 1, 1, 1]);
    expect(drawnXs(batch)).toEqual([1, 2, 2, 3, 11, 12, 12, 13, 100, 101, 101, 102]);
    // Writes before the next upload widen the one range, however many frames pass undrawn.
    for (let k = 0; k < 50; k++) slots[k % 2 === 0 ? 0 : 2].drawRuns([run(k, k + 1, k + 2)], 1);
    expect(attr.updateRanges).toEqual([{ start: 0, count: 36 }]);
  });

  it('grows past its room keeping every slot, and frees its buffer with the last slot', () => {
    const batch = new SegmentBatch(new THREE.LineBasicMaterial(), 2);
    const slots = Array.from({ length: 5 }, () => batch.slot(2));
    slots.forEach((s, i) => s.drawRuns([run(i * 10, i * 10 + 1, i * 10 + 2)], 1));
    expect(drawnXs(batch)).toEqual(slots.flatMap((_, i) => [i * 10, i * 10 + 1, i * 10 + 1, i * 10 + 2]));
    const freed = vi.fn();
    batch.line.geometry.addEventListener('dispose', freed);
    for (const s of slots.slice(0, 4)) s.dispose();
    expect(freed).not.toHaveBeenCalled();
    slots[4].dispose();
    expect(freed).toHaveBeenCalledTimes(1);
    expect([batch.line.visible, batch.line.geometry.drawRange.count]).toEqual([false, 0]);
  });
});
