import { describe, expect, it } from 'vitest';
import { fixLineText, fixSourceLabel, formatAge, isNoFix, isPositionStale, noFixText, positionAgeMs } from './fixAge';
import type { VehicleState } from './vehicleState';

const state = (over: Partial<VehicleState>): VehicleState => ({
  vehicleId: 'v', timestamp: 10_000, lat: 0, lon: 0, depth: 0, hasDepth: false, headingDeg: 0,
  pitchDeg: null, rollDeg: null, speedKn: null, source: 'GPGGA', ...over,
});

describe('the age of a fix', () => {
  it.each([
    // age ms, formatAge, stale, no fix, fix line
    [0, '0 s', false, false, null],
    [2000, '2 s', false, false, null],
    [2001, '2 s', true, false, 'Last fix 2 s ago'],
    [4600, '5 s', true, false, 'Last fix 5 s ago'],
    [5000, '5 s', true, false, 'Last fix 5 s ago'],
    [5001, '5 s', true, true, 'No fix · 5 s'],
    [59_499, '59 s', true, true, 'No fix · 59 s'],
    [59_500, '1 min', true, true, 'No fix · 1 min'],
    [3_599_000, '59 min', true, true, 'No fix · 59 min'],
    [3_600_000, '1 h', true, true, 'No fix · 1 h'],
    [86_399_000, '23 h', true, true, 'No fix · 23 h'],
    [86_400_000, '1 d', true, true, 'No fix · 1 d'],
    [1234 * 86_400_000, '1,234 d', true, true, 'No fix · 1,234 d'],
  ])('%i ms', (age, text, stale, noFix, line) => {
    expect([formatAge(age), isPositionStale(age), isNoFix(age), fixLineText(age)]).toEqual([text, stale, noFix, line]);
    expect(noFixText(age)).toBe(`No fix · ${text}`);
  });

  it('counts from the position time, else the state time, and never below 0; a replay is always current', () => {
    expect(positionAgeMs(state({ positionTimestamp: 7000 }), 10_000)).toBe(3000);
    expect(positionAgeMs(state({}), 12_500)).toBe(2500);
    expect(positionAgeMs(state({}), 9000)).toBe(0);
    expect(positionAgeMs(state({ source: 'replay', positionTimestamp: 1 }), 1e9)).toBe(0);
  });

  it.each([
    ['demo', 'Demo'],
    ['cockpit', 'Sim'],
    ['replay', 'Replay'],
    ['manual', 'Test'],
    ['GPGGA', 'Live'],
    ['PVLM', 'Live'],
    ['constructor', 'Live'],
  ])('labels the source %s as %s', (source, label) => {
    expect(fixSourceLabel(source)).toBe(label);
  });
});
