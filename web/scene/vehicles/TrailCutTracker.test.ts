import { describe, expect, it } from 'vitest';
import type { VehicleState } from '../../fleet';
import { TrailCutTracker } from './TrailCutTracker';

const state = (timestamp: number, positionTimestamp?: number, source = 'GGA'): VehicleState => ({
  vehicleId: 'rov',
  timestamp,
  positionTimestamp,
  lat: 0,
  lon: 0,
  depth: 10,
  hasDepth: true,
  headingDeg: 0,
  pitchDeg: null,
  rollDeg: null,
  speedKn: null,
  source,
});

describe('TrailCutTracker', () => {
  it.each([
    // [state time, fix time], read at the state's time.
    ['steady fixes', [[1000, 1000], [2000, 2000]], [false, false]],
    ['a 6 s jump breaks once, then the trail goes on', [[1000, 1000], [7000, 7000], [8000, 8000]], [false, true, false]],
    ['a 6 s jump holds while the fix time stays', [[1000, 1000], [7000, 7000], [7500, 7000]], [false, true, true]],
    ['state far ahead of its fix', [[1000, 1000], [7000, 1000]], [false, true]],
  ] as const)('%s', (_name, seq, expected) => {
    const t = new TrailCutTracker();
    expect(seq.map(([ts, fix]) => t.doitCouper(state(ts, fix), ts))).toEqual(expected);
  });

  it('breaks on a fix older than 5 s at the wall clock, except in replay', () => {
    expect(new TrailCutTracker().doitCouper(state(1000, 1000), 6500)).toBe(true);
    expect(new TrailCutTracker().doitCouper(state(1000, 1000, 'replay'), 1e9)).toBe(false);
    // Without a position time, the state's own time counts.
    expect(new TrailCutTracker().doitCouper(state(1000), 3000)).toBe(false);
  });
});
