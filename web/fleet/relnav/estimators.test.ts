import { describe, expect, it } from 'vitest';
import { RangeRateEstimator } from './rangeRateEstimator';
import { VelocityEstimator } from './velocityEstimator';

const at = (east: number) => ({ east, north: 0, up: 0 });

describe('VelocityEstimator', () => {
  // Three samples at 1 m/s east, then the fourth; a restart leaves only that one.
  it.each([
    { name: 'a 3.9 s gap keeps the window', t: 5900, east: 5.9, restarts: false },
    { name: 'a 4.1 s gap restarts', t: 6100, east: 6.1, restarts: true },
    { name: 'a sample back in time restarts', t: 1500, east: 1.5, restarts: true },
    { name: 'a 60 m/s jump restarts', t: 3000, east: 62, restarts: true },
    { name: 'a sample at the same time is ignored', t: 2000, east: 99, restarts: false },
  ])('$name', ({ t, east, restarts }) => {
    const v = new VelocityEstimator();
    for (const s of [0, 1000, 2000]) v.add(s, at(s / 1000));
    expect(v.velocity()!.east).toBeCloseTo(1, 9);
    v.add(t, at(east));
    if (restarts) expect([v.velocity(), v.sampleCount]).toEqual([null, 1]);
    else expect(v.velocity()!.east).toBeCloseTo(1, 9);
  });

  it('fits only the last 6 s of samples', () => {
    const v = new VelocityEstimator();
    // Still until 3 s, then 2 m/s east: a sample from before 4 s left in the window would pull the slope down.
    for (let s = 0; s <= 10_000; s += 1000) v.add(s, at(s <= 3000 ? 0 : (2 * (s - 3000)) / 1000));
    expect(v.sampleCount).toBe(7);
    expect(v.velocity()!.east).toBeCloseTo(2, 9);
  });
});

describe('RangeRateEstimator', () => {
  it('ignores samples not later than the last and holds each new candidate 1.5 s', () => {
    const r = new RangeRateEstimator();
    const trends: string[] = [];
    // Closing at 1 m/s for 3 s, then still: the candidate turns stable once the window's slope is inside 0.05.
    for (let t = 0; t <= 12_000; t += 500) {
      r.add(t, t <= 3000 ? 100 - t / 1000 : 97);
      r.add(t, 0);
      trends.push(r.trend);
    }
    expect(trends.slice(0, 6)).toEqual(['unknown', 'unknown', 'unknown', 'unknown', 'unknown', 'closing']);
    expect(trends.at(-1)).toBe('stable');
    const firstStable = trends.indexOf('stable');
    expect(firstStable * 500).toBeGreaterThan(6000);
  });

  it.each([
    { name: 'inside the deadband is stable', slope: 0.04, want: 'stable' },
    { name: 'past it opening', slope: 0.06, want: 'opening' },
    { name: 'past it the other way closing', slope: -0.06, want: 'closing' },
  ])('$name', ({ slope, want }) => {
    const r = new RangeRateEstimator();
    for (let t = 0; t <= 3000; t += 250) r.add(t, 50 + (slope * t) / 1000);
    expect(r.rate).toBeCloseTo(slope, 9);
    expect(r.trend).toBe(want);
  });
});
