import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { relnavAlert } from './alerts';
import { closestApproach } from './cpa';
import { RelativeNavigationEngine } from './engine';
import { flatProjector, syntheticFleet, type SyntheticVehicle } from './testing/syntheticFleet';
import { pairKey } from './types';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

function running(vehicles: Record<string, SyntheticVehicle>, projector: typeof flatProjector | null = flatProjector) {
  const fleet = syntheticFleet(vehicles);
  const engine = new RelativeNavigationEngine(fleet.source, () => projector, { now: fleet.now });
  const step = (ms = 250) => {
    fleet.advance(ms);
    engine.recompute();
  };
  engine.recompute();
  return { fleet, engine, step, pair: () => engine.getRelativePositions()[0] };
}

describe('closestApproach', () => {
  it.each([
    { name: 'parallel below 0.02 m/s', p: [100, 0], v: [0.01, 0.01], want: { status: 'parallel', cpaM: null, tcpaS: null } },
    { name: 'passed more than 1 s ago', p: [100, 0], v: [1, 0], want: { status: 'passed', cpaM: null, tcpaS: null } },
    { name: 'current just past, measured now', p: [0.5, 30], v: [1, 0], want: { status: 'current', cpaM: Math.hypot(0.5, 30), tcpaS: 0 } },
    { name: 'approaching, offset 30 m in 3D', p: [-100, 0, 30], v: [2, 0, 0], want: { status: 'approaching', cpaM: 30, tcpaS: 50 } },
  ])('$name', ({ p, v, want }) => {
    const got = closestApproach(p, v);
    expect(got.status).toBe(want.status);
    if (want.cpaM === null) expect(got).toEqual(want);
    else {
      expect(got.cpaM).toBeCloseTo(want.cpaM, 6);
      expect(got.tcpaS).toBeCloseTo(want.tcpaS!, 6);
    }
  });
});

describe('RelativeNavigationEngine', () => {
  it('orders a pair by code point and answers the same record whichever order is asked', () => {
    const { engine } = running({ b: { east: 0, north: 0, depth: 10 }, a: { east: 30, north: 40, depth: 10, headingDeg: 90 } });
    const p = engine.getRelativePosition('b', 'a')!;
    expect([p.a, p.b]).toEqual(['a', 'b']);
    expect(engine.getRelativePosition('a', 'b')).toBe(p);
    expect(pairKey('b', 'a')).toBe('a\u0000b');
    expect(p.horizontalRangeM).toBeCloseTo(50, 9);
    // From a (30, 40) to b (0, 0): south-west; a heads east.
    expect(p.trueBearingDeg).toBeCloseTo(216.87, 2);
    expect(p.relativeBearingFromADeg).toBeCloseTo(126.87, 2);
    expect(p.relativeBearingFromBDeg).toBeCloseTo(36.87, 2);
  });

  it('gives slant and vertical figures only with a depth on both sides', () => {
    const { pair, step, fleet } = running({ a: { east: 0, north: 0, depth: 50 }, b: { east: 30, north: 0, depth: 10 } });
    expect(pair().slantRangeM).toBeCloseTo(50, 9);
    expect(pair().verticalSeparationM).toBeCloseTo(40, 9);
    expect(pair().validity).toMatchObject({ horizontal: true, slant: true, vertical: true });
    fleet.vehicles.b.depth = null;
    step();
    expect([pair().slantRangeM, pair().verticalSeparationM, pair().validity.slant, pair().horizontalRangeM]).toEqual([null, null, false, 30]);
  });

  it.each([
    { name: 'from 400 m, an alert', apart: 400, alerts: true },
    { name: 'from 700 m, no alert', apart: 700, alerts: false },
  ])('head-on at 1 m/s each, $name', ({ apart, alerts }) => {
    const { pair, step } = running({
      a: { type: 'rov', east: -apart / 2, north: 0, depth: 20, ve: 1 },
      b: { type: 'rov', east: apart / 2, north: 0, depth: 20, ve: -1 },
    });
    for (let i = 0; i < 8; i++) step();
    const elapsed = 2;
    const cpa = pair().threeDCpa!;
    expect(cpa.status).toBe('approaching');
    expect(cpa.cpaM).toBeCloseTo(0, 6);
    expect(cpa.tcpaS).toBeCloseTo(apart / 2 - elapsed, 6);
    expect(pair().rangeRateMPerS).toBeCloseTo(-2, 6);
    expect(pair().rangeRateMetric).toBe('slant');
    const alert = relnavAlert(pair());
    if (alerts) expect(alert).toMatchObject({ a: 'a', b: 'b', tcpaS: expect.closeTo(198, 6), cpaM: expect.closeTo(0, 6) });
    else expect(alert).toBeNull();
  });

  it('reports a trend only after 1.5 s of one candidate past the third sample', () => {
    const { pair, step } = running({ a: { east: 0, north: 0, depth: 5 }, b: { east: 100, north: 0, depth: 5, ve: -1 } });
    const seen: [number | null, string][] = [[pair().rangeRateMPerS, pair().trend]];
    for (let i = 0; i < 9; i++) {
      step();
      seen.push([pair().rangeRateMPerS === null ? null : Math.round(pair().rangeRateMPerS!), pair().trend]);
    }
    // Samples at 0, 250, ... ms: the third at 500 ms gives a rate; 1500 ms later, at 2000 ms, the trend.
    expect(seen.map(([, t]) => t)).toEqual(['unknown', 'unknown', 'unknown', 'unknown', 'unknown', 'unknown', 'unknown', 'unknown', 'closing', 'closing']);
    expect(seen.slice(0, 3).map(([r]) => r)).toEqual([null, null, -1]);
  });

  it('turns horizontal and unknown when a side loses its depth, until three new samples and the hold', () => {
    const { pair, step, fleet } = running({ a: { east: 0, north: 0, depth: 5 }, b: { east: 100, north: 0, depth: 5, ve: 1 } });
    for (let i = 0; i < 10; i++) step();
    expect([pair().rangeRateMetric, pair().trend]).toEqual(['slant', 'opening']);
    fleet.vehicles.a.depth = null;
    const after: [string | null, boolean, string][] = [];
    for (let i = 0; i < 9; i++) {
      step();
      after.push([pair().rangeRateMetric, pair().validity.rangeRate, pair().trend]);
    }
    expect(after.slice(0, 3)).toEqual([
      ['horizontal', false, 'unknown'],
      ['horizontal', false, 'unknown'],
      ['horizontal', true, 'unknown'],
    ]);
    expect(after[8]).toEqual(['horizontal', true, 'opening']);
  });

  it('gives stale pairs no figures and no rate, and the kept estimate comes back with the next fix', () => {
    const { pair, step, fleet } = running({ a: { east: 0, north: 0, depth: 5 }, b: { east: 100, north: 0, depth: 5, ve: -1 } });
    for (let i = 0; i < 10; i++) step();
    expect(pair().trend).toBe('closing');
    fleet.vehicles.a.valid = fleet.vehicles.b.valid = false;
    step();
    const p = pair();
    expect([p.aPositionValid, p.bPositionValid, p.horizontalRangeM, p.trueBearingDeg, p.rangeRateMPerS, p.trend, p.horizontalCpa]).toEqual([
      false, false, null, null, null, 'unknown', null,
    ]);
    expect(Object.values(p.validity).every((v) => !v)).toBe(true);
    expect(relnavAlert(p)).toBeNull();
    fleet.vehicles.a.valid = fleet.vehicles.b.valid = true;
    step();
    expect([pair().trend, pair().validity.rangeRate]).toEqual(['closing', true]);
  });

  it('makes no pair valid without a world projector', () => {
    const { pair } = running({ a: { east: 0, north: 0, depth: 5 }, b: { east: 10, north: 0, depth: 5 } }, null);
    expect([pair().aPositionValid, pair().validity.horizontal, pair().horizontalRangeM]).toEqual([false, false, null]);
  });

  it('drops the pairs of a vehicle gone and starts afresh when it comes back', () => {
    const { engine, step, fleet } = running({ a: { east: 0, north: 0, depth: 5 }, b: { east: 100, north: 0, depth: 5, ve: -1 }, c: { east: 5, north: 5, depth: 5 } });
    for (let i = 0; i < 10; i++) step();
    const b = fleet.vehicles.b;
    delete fleet.vehicles.b;
    step();
    expect(engine.getRelativePositions().map((p) => `${p.a}${p.b}`)).toEqual(['ac']);
    expect(engine.getRelativePosition('a', 'b')).toBeNull();
    fleet.vehicles.b = b;
    step();
    expect([engine.getRelativePosition('a', 'b')!.rangeRateMPerS, engine.getRelativePosition('a', 'b')!.horizontalCpa]).toEqual([null, null]);
  });

  it('computes at start and every period, once however often started, and forgets everything on dispose', () => {
    const fleet = syntheticFleet({ a: { east: 0, north: 0, depth: 5 }, b: { east: 10, north: 0, depth: 5 } });
    const engine = new RelativeNavigationEngine(fleet.source, () => flatProjector, { now: fleet.now });
    const spy = vi.spyOn(engine, 'recompute');
    engine.start();
    engine.start();
    expect(spy).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(1000);
    expect(spy).toHaveBeenCalledTimes(5);
    engine.dispose();
    vi.advanceTimersByTime(1000);
    expect(spy).toHaveBeenCalledTimes(5);
    expect(engine.getRelativePositions()).toEqual([]);
  });
});
