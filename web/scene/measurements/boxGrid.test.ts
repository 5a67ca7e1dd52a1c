import { describe, expect, it } from 'vitest';
import { BoxGrid } from './boxGrid';
import type { Rect } from './types';

// A small deterministic generator, so a failure repeats.
function random(seed: number): () => number {
  let s = seed;
  return () => {
    s = (s * 1103515245 + 12345) % 2147483648;
    return s / 2147483648;
  };
}

const near = (a: Rect, b: Rect, m: number) => a.x0 < b.x1 + m && b.x0 < a.x1 + m && a.y0 < b.y1 + m && b.y0 < a.y1 + m;

describe('BoxGrid', () => {
  it.each([
    { name: 'label-sized boxes in the view', area: { x0: 0, y0: 0, x1: 1280, y1: 720 }, spread: 1280, size: 80 },
    { name: 'boxes straddling and beyond the area', area: { x0: 100, y0: 50, x1: 500, y1: 300 }, spread: 700, size: 150 },
    { name: 'boxes on cell edges', area: { x0: 0, y0: 0, x1: 640, y1: 640 }, spread: 640, size: 64 },
  ])('answers as testing every box: $name', ({ area, spread, size }) => {
    const next = random(7);
    const box = (): Rect => {
      const x0 = Math.round(next() * spread) - 50;
      const y0 = Math.round(next() * spread) - 50;
      return { x0, y0, x1: x0 + 1 + Math.round(next() * size), y1: y0 + 1 + Math.round(next() * size * 0.4) };
    };
    const grid = new BoxGrid();
    grid.reset(area);
    const added: Rect[] = [];
    for (let i = 0; i < 300; i++) {
      const b = box();
      const margin = i % 3 === 0 ? 0 : 4;
      expect(grid.near(b, margin)).toBe(added.some((o) => near(b, o, margin)));
      if (i % 2 === 0) {
        grid.add(b);
        added.push(b);
      }
    }
  });

  it('forgets every box at a reset', () => {
    const grid = new BoxGrid();
    const view = { x0: 0, y0: 0, x1: 800, y1: 600 };
    grid.reset(view);
    grid.add({ x0: 10, y0: 10, x1: 90, y1: 32 });
    grid.reset(view);
    expect(grid.near({ x0: 10, y0: 10, x1: 90, y1: 32 }, 4)).toBe(false);
  });
});
