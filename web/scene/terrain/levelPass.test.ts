import { describe, expect, it } from 'vitest';
import type { TerrainChunk } from '../../terrain';
import { LevelPass } from './levelPass';
import { chooseLod } from './lodRule';

const F = 1000;
const R = 50;

// Chunks along −z from an eye at the origin, so the rule's distance is exact; among them the
// switching distances themselves and their neighbours either side.
function chunksAt(distances: number[], levelCount: (i: number) => number, height = 0): TerrainChunk[] {
  return distances.map((d, i) => ({
    chunkX: i,
    chunkY: 0,
    center: [0, height, -(d + R)],
    boundingRadius: R,
    lods: Array.from({ length: levelCount(i) }, () => ({}) as TerrainChunk['lods'][number]),
  }));
}

const switching = [1, 500, 999, 1000, 1001, 2999, 3000, 3001, 7_999, 8_000, 8_001, 26_666, 26_667, 26_668, 53_334, 1e9];
const many = [...switching, ...Array.from({ length: 40 }, (_, i) => 37 * 1.31 ** i)];

function rule(chunks: TerrainChunk[], [x, y, z]: number[], f: number, exaggeration: number, range: number): number[] {
  return chunks.map((c) => {
    const [cx, cy, cz] = c.center;
    const dx = x - cx;
    const dy = y - cy * exaggeration;
    const dz = z - cz;
    const distance = Math.max(1, Math.sqrt(dx * dx + dy * dy + dz * dz) - c.boundingRadius);
    return chooseLod({ levelCount: c.lods.length, distance, pixelsPerMetre: f, exaggeration, elevationRange: range, chunkCount: chunks.length });
  });
}

describe('LevelPass', () => {
  it.each([
    // [case, distances, level counts, exaggeration, elevation range, eye height, chunk height]
    ['five levels', many, () => 5, 1, 1000, 0, 0],
    ['exaggeration 2', many, () => 5, 2, 1000, 0, 0],
    ['a 40 m range', many, () => 5, 1, 40, 0, 0],
    ['a 150 m range', many, () => 5, 1, 150, 0, 0],
    ['mixed level counts', many, (i: number) => 1 + (i % 6), 1, 1000, 0, 0],
    ['16 chunks', switching, () => 5, 1, 1000, 0, 0],
    ['an eye above a deep chunk at exaggeration 3', many, () => 5, 3, 1000, 2_000, -1_500],
  ])('%s: the levels chooseLod picks', (_, distances, levelCount, exaggeration, range, eyeY, chunkY) => {
    const chunks = chunksAt(distances, levelCount, chunkY);
    const out = new LevelPass(chunks).choose(0, eyeY, 0, F, exaggeration, range);
    const expected = rule(chunks, [0, eyeY, 0], F, exaggeration, range);
    expect([...out]).toEqual(expected);
    expect(new Set(expected).size).toBeGreaterThan(chunks.length <= 16 ? 0 : 2);
  });
});

describe('LevelPass along a flight', () => {
  // A 30 × 30 field of chunks 600 m apart, flown over in steps from 1 m to 20 km, with the view
  // and the exaggeration changing on the way: every pass must equal the rule run afresh.
  const field: TerrainChunk[] = Array.from({ length: 900 }, (_, i) => ({
    chunkX: i % 30,
    chunkY: Math.floor(i / 30),
    center: [(i % 30) * 600, -2000 + 30 * (i % 7), -Math.floor(i / 30) * 600],
    boundingRadius: 430,
    lods: Array.from({ length: i % 11 === 0 ? 3 : 5 }, () => ({}) as TerrainChunk['lods'][number]),
  }));
  let seed = 7;
  const random = () => ((seed = (seed * 16807) % 2147483647) - 1) / 2147483646;
  const flight = Array.from({ length: 400 }, (_, k) => {
    const t = k / 399;
    const wobble = k % 50 === 0 ? 20_000 * (random() - 0.5) : (random() - 0.5) * (1 + 300 * t);
    return {
      eye: [9000 + 8000 * Math.cos(7 * t) + wobble, 60_000 * (1 - t) ** 3 - 1500, -9000 + 8000 * Math.sin(5 * t)],
      f: k < 200 ? 700 : 1100,
      exaggeration: k > 300 ? 3 : 1,
      range: k > 350 ? 150 : 2500,
    };
  });

  it('picks the levels the rule picks at every step', () => {
    const pass = new LevelPass(field);
    let switched = 0;
    let last: number[] = [];
    flight.forEach(({ eye, f, exaggeration, range }, k) => {
      const [x, y, z] = eye;
      const got = [...pass.choose(x, y, z, f, exaggeration, range)];
      const want = rule(field, eye, f, exaggeration, range);
      if (got.join() !== want.join()) throw new Error(`step ${k}: levels differ from the rule's`);
      switched += got.filter((l, i) => l !== last[i]).length;
      last = got;
    });
    expect(switched).toBeGreaterThan(2000);
  });

  it('lists exactly the chunks each step changed, counted from the levels drawn at the start', () => {
    const start = field.map((c) => c.lods.length - 1);
    const pass = new LevelPass(field, start);
    let last = start;
    flight.forEach(({ eye, f, exaggeration, range }, k) => {
      const [x, y, z] = eye;
      const got = [...pass.choose(x, y, z, f, exaggeration, range)];
      const want = got.flatMap((l, i) => (l !== last[i] ? [i] : []));
      const listed = [...pass.changed.subarray(0, pass.changedCount)].sort((a, b) => a - b);
      if (listed.join() !== want.join()) throw new Error(`step ${k}: changes listed ${listed.length}, made ${want.length}`);
      last = got;
    });
  });

  it('lists the chunks a small layer forces to full detail once', () => {
    const chunks = chunksAt(switching, () => 5);
    const pass = new LevelPass(chunks, chunks.map(() => 4));
    pass.choose(0, 0, 0, F, 1, 1000);
    expect(pass.changedCount).toBe(chunks.length);
    pass.choose(0, 0, 0, F, 1, 1000);
    expect(pass.changedCount).toBe(0);
  });
});
