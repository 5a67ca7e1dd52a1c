import { describe, expect, it } from 'vitest';
import type { TraceSample } from '../recording/types';
import { samples } from '../testing/traceFixtures';
import { lerp, lerpAngleDeg, lerpNullable, smoothstep } from './interpolation';
import { runningMaxTimestamps, segmentIndex, stateAt } from './stateAt';

const T0 = Date.UTC(2026, 2, 5, 14, 0, 0);

function at(points: TraceSample[], elapsedMs: number) {
  return stateAt('rov', points, runningMaxTimestamps(points), elapsedMs)!;
}

describe('interpolation', () => {
  it.each([
    ['lerp', lerp(2, 6, 0.25), 3],
    ['lerpNullable, null start', lerpNullable(null, 4, 0.5), 4],
    ['lerpNullable, null end', lerpNullable(4, null, 0.5), null],
    ['lerpNullable, both known', lerpNullable(2, 4, 0.5), 3],
    ['lerpAngleDeg across north', lerpAngleDeg(350, 10, 0.25), 355],
    ['lerpAngleDeg the other way', lerpAngleDeg(10, 350, 0.75), 355],
    ['smoothstep below 0', smoothstep(-1), 0],
    ['smoothstep midway', smoothstep(0.5), 0.5],
    ['smoothstep above 1', smoothstep(2), 1],
  ])('%s', (_name, value, expected) => {
    if (expected === null) expect(value).toBeNull();
    else expect(value).toBeCloseTo(expected, 9);
  });
});

describe('stateAt', () => {
  it('gives a lone sample with its own timestamp, whatever the elapsed time', () => {
    const [one] = samples(T0, 1);
    const s = at([one], 5000);
    expect(s).toMatchObject({ vehicleId: 'rov', timestamp: T0, lat: one.lat, lon: one.lon, source: 'replay', hasDepth: true });
  });

  it('returns null without samples', () => {
    expect(stateAt('rov', [], new Float64Array(0), 0)).toBeNull();
  });

  it('interpolates mid-segment, heading across north and a null attitude end', () => {
    const points: TraceSample[] = [
      { timestamp: T0, lat: 43, lon: 5, depth: 10, headingDeg: 350, pitchDeg: null, rollDeg: 2, speedKn: 1 },
      { timestamp: T0 + 2000, lat: 43.002, lon: 5.004, depth: 20, headingDeg: 10, pitchDeg: 4, rollDeg: null, speedKn: 3 },
    ];
    const s = at(points, 1000);
    expect(s.timestamp).toBe(T0 + 1000);
    expect(s.lat).toBeCloseTo(43.001, 9);
    expect(s.lon).toBeCloseTo(5.002, 9);
    expect(s.depth).toBeCloseTo(15, 9);
    expect(s.headingDeg).toBeCloseTo(0, 9);
    expect(s.pitchDeg).toBe(4);
    expect(s.rollDeg).toBeNull();
    expect(s.speedKn).toBeCloseTo(2, 9);
    expect(s.positionTimestamp).toBeUndefined();
  });

  it('holds the sample before a gap until the later sample, then jumps', () => {
    const points = samples(T0, 3);
    points[2] = { ...points[2], timestamp: T0 + 60_000, lat: 44, gapBefore: true };
    const held = at(points, 30_000);
    expect(held.lat).toBe(points[1].lat);
    expect(held.positionTimestamp).toBe(points[1].timestamp);
    expect(held.depthTimestamp).toBe(points[1].timestamp);
    const after = at(points, 60_000);
    expect(after.lat).toBe(44);
    expect(after.positionTimestamp).toBeUndefined();
  });

  it.each([
    [179.9, -179.9, 0.5, 180],
    [179.9, -179.9, 0.25, 179.95],
    [-179.9, 179.9, 0.25, -179.95],
  ])('crosses the antimeridian the short way: %s → %s at %s', (from, to, f, expected) => {
    const points = samples(T0, 2);
    points[0] = { ...points[0], lon: from };
    points[1] = { ...points[1], lon: to };
    expect(at(points, f * 1000).lon).toBeCloseTo(expected, 9);
  });

  it('finds the same segment as the plain scan on random tracks, repeats and clock steps included', () => {
    let seed = 12345;
    const random = () => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return seed / 2147483648;
    };
    const scan = (ts: number[], t: number) => {
      let i = 0;
      while (i < ts.length - 2 && ts[i + 1] < t) i++;
      return i;
    };
    for (let track = 0; track < 2000; track++) {
      const n = 2 + Math.floor(random() * 40);
      const ts: number[] = [1000];
      for (let i = 1; i < n; i++) {
        const r = random();
        const step = r < 0.15 ? 0 : r < 0.3 ? -Math.floor(random() * 5000) : Math.floor(random() * 3000);
        ts.push(ts[i - 1] + step);
      }
      const points = ts.map((timestamp) => ({ ...samples(0, 1)[0], timestamp }));
      const max = runningMaxTimestamps(points);
      const duration = Math.max(ts[n - 1] - ts[0], 0);
      for (let k = 0; k < 50; k++) {
        const t = ts[0] + Math.floor(random() * (duration + 4000)) - (k % 10 === 0 ? 0 : 1000);
        expect(segmentIndex(max, t)).toBe(scan(ts, t));
      }
    }
  });
});
