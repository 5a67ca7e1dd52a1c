import { describe, expect, it } from 'vitest';
import { seaBoundsFromChunks } from './seaBounds';

const chunks = [
  { center: [0, -500, 0] as [number, number, number], boundingRadius: 50 },
  { center: [100, -400, 300] as [number, number, number], boundingRadius: 50 },
];

describe('seaBoundsFromChunks', () => {
  it('boxes the chunk circles with a 3 % margin on each side', () => {
    const b = seaBoundsFromChunks(chunks, { min: -1200, max: 40 })!;
    // x spans -50..150 (200 m, 6 m margin), z spans -50..350 (400 m, 12 m margin)
    expect(b.minX).toBeCloseTo(-56, 9);
    expect(b.maxX).toBeCloseTo(156, 9);
    expect(b.minZ).toBeCloseTo(-62, 9);
    expect(b.maxZ).toBeCloseTo(362, 9);
    expect(b.seaLevel).toBe(0);
  });

  it.each([
    [{ min: -1200, max: 40 }, -1200],
    [{ min: 15, max: 80 }, 0],
  ])('bottom of %o is %s', (range, bottom) => {
    expect(seaBoundsFromChunks(chunks, range)!.bottomElevation).toBe(bottom);
  });

  it('has no box without chunks', () => {
    expect(seaBoundsFromChunks([], { min: -10, max: 0 })).toBeNull();
  });
});
