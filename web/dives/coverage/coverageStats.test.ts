import { describe, expect, it } from 'vitest';
import type { CoverageFootprint } from './coverageFootprint';
import { coverageAreaStats, coverageAreaStatsInSlices, coverageStatsText } from './coverageStats';

describe('coverageStatsText', () => {
  it.each([
    [0, 0, 'Nothing seen yet'],
    [Number.NaN, 1, 'Nothing seen yet'],
    [0.25, 0.2, '0 m² seen · 1 pass'],
    [9_999.4, 1, '9,999 m² seen · 1 pass'],
    [10_000, 1, '1.0 ha seen · 1 pass'],
    [123_456_789, 2.6, '12,345.7 ha seen · 3 passes'],
    [812.5, 1.4, '813 m² seen · 1 pass'],
  ])('reads %d m² and %d passes as "%s"', (area, passes, text) => {
    expect(coverageStatsText(area, passes)).toBe(text);
  });
});

function randomFootprints(count: number, seed: number): CoverageFootprint[] {
  let s = seed;
  const random = () => ((s = (s * 1103515245 + 12345) % 2 ** 31) / 2 ** 31);
  let x = 0;
  let z = 0;
  return Array.from({ length: count }, (_, seq) => {
    x += (random() - 0.5) * 4;
    z += (random() - 0.5) * 4;
    const w = 1 + random() * 6;
    const d = 1 + random() * 4;
    const corners: [number, number, number][] = [[x - w, -20, z - d], [x + w, -20, z - d], [x - w, -20, z + d], [x + w, -20, z + d]];
    return { seq: seq + (seq > count / 2 ? 103 : 0), timestampMs: seq * 500, corners, connectedToPrev: random() > 0.1 };
  }).reverse();
}

describe('coverage area statistics', () => {
  it('counts the seen cells and the most passes, the swept area included', () => {
    const strip = (seq: number, x: number, connectedToPrev: boolean): CoverageFootprint => ({
      seq, timestampMs: 0, connectedToPrev, corners: [[x, 0, 0], [x + 1, 0, 0], [x + 1, 0, 1], [x, 0, 1]],
    });
    // Out, gap swept, and back over the first square 200 seqs later.
    expect(coverageAreaStats([strip(1, 0, false), strip(2, 2, true), strip(200, 0, false)])).toEqual({ aireM2: 3, passes: 2 });
    expect(coverageAreaStats([])).toEqual({ aireM2: 0, passes: 0 });
  });

  it('gives the same answer in slices as in one go on 20,000 random footprints', async () => {
    const footprints = randomFootprints(20_000, 7);
    const once = coverageAreaStats(footprints);
    expect(once.aireM2).toBeGreaterThan(1000);
    expect(once.passes).toBeGreaterThan(1);
    expect(await coverageAreaStatsInSlices(footprints)).toEqual(once);
  }, 30_000);

  it('stops when its signal is aborted', async () => {
    const controller = new AbortController();
    controller.abort();
    await expect(coverageAreaStatsInSlices(randomFootprints(10, 1), 0.5, controller.signal)).rejects.toThrow();
  });
});
