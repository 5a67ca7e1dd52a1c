import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { geometryBytes, SpareLevels } from './spareLevels';

// A geometry of n vertices: 12 bytes of positions and 4 of index a vertex.
const geometry = (n: number) =>
  new THREE.BufferGeometry().setAttribute('position', new THREE.BufferAttribute(new Float32Array(3 * n), 3)).setIndex(new THREE.BufferAttribute(new Uint32Array(n), 1));

describe('spare levels', () => {
  it('counts attributes and index', () => {
    expect(geometryBytes(geometry(10))).toBe(160);
  });

  it.each([
    // [case, budget, kept as [chunk, level, vertices], freed on the way (by order kept), left]
    ['all fit', 1000, [[0, 1, 2], [1, 1, 2], [0, 2, 2]], [], [0, 1, 2]],
    ['the oldest go first', 400, [[0, 1, 10], [1, 1, 10], [2, 1, 10]], [0], [1, 2]],
    ['one larger than the budget is refused', 100, [[0, 1, 10]], [0], []],
    ['the same level kept again replaces the old one', 1000, [[0, 1, 2], [0, 1, 3]], [0], [1]],
  ] as [string, number, [number, number, number][], number[], number[]][])('%s', (_, budget, kept, freed, left) => {
    const spares = new SpareLevels(budget);
    const made = kept.map(([, , n]) => geometry(n));
    const evicted = kept.flatMap(([chunk, level], i) => spares.keep(chunk, level, made[i]));
    expect(evicted.map((g) => made.indexOf(g))).toEqual(freed);
    expect(spares.bytes).toBe(left.reduce((sum, i) => sum + geometryBytes(made[i]), 0));
    expect(spares.bytes).toBeLessThanOrEqual(budget);
    const taken = left.map((i) => spares.take(kept[i][0], kept[i][1]));
    expect(taken).toEqual(left.map((i) => made[i]));
    expect(spares.size).toBe(0);
    expect(spares.bytes).toBe(0);
  });

  it('hands a level back once and gives every kept geometry up when cleared', () => {
    const spares = new SpareLevels(1000);
    const [a, b] = [geometry(2), geometry(2)];
    spares.keep(0, 3, a);
    spares.keep(5, 4, b);
    expect(spares.take(0, 3)).toBe(a);
    expect(spares.take(0, 3)).toBeUndefined();
    expect(spares.take(5, 3)).toBeUndefined();
    expect(spares.clear()).toEqual([b]);
    expect(spares.bytes).toBe(0);
  });
});
