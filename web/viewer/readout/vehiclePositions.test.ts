import { describe, expect, it } from 'vitest';
import type { VehicleState } from '../../fleet';
import { firstValidFix, firstValidTracePoint, fixAgeMs, lastTracePoint, markingVehicle, matchDemoVehicles } from './vehiclePositions';

const state = (vehicleId: string, lat: number, lon: number) => ({ vehicleId, lat, lon }) as VehicleState;
const point = (lat: number, lon: number, timestamp = 0) => ({ lat, lon, timestamp });

describe('vehicle positions', () => {
  it.each([
    ['skips empty entries', [null, undefined, state('a', 43, 5)], { lat: 43, lon: 5 }],
    ['skips 0, 0 and a latitude of 91', [state('a', 0, 0), state('b', 91, 5), state('c', 10, 11)], { lat: 10, lon: 11 }],
    ['skips a non-finite longitude', [state('a', 43, Number.NaN), state('b', 43, Number.POSITIVE_INFINITY)], null],
    ['finds nothing in an empty list', [], null],
  ])('firstValidFix %s', (_, states, fix) => {
    expect(firstValidFix(states)).toEqual(fix);
  });

  it('takes the first valid point of the first trace that has one', () => {
    const traces = [{ points: [] }, { points: [point(0, 0), point(99, 1)] }, { points: [point(0, 0), point(43, 5), point(44, 6)] }];
    expect(firstValidTracePoint(traces)).toEqual({ lat: 43, lon: 5 });
    expect(firstValidTracePoint([{ points: [point(0, 0)] }])).toBeNull();
  });

  it.each([
    ['replay', 1000, 9000, 0],
    ['GGA', 1000, 9000, 8000],
    ['demo', 9000, 9000, 0],
  ])('a %s fix from %i at %i is %i ms old', (source, fixTime, now, age) => {
    expect(fixAgeMs(source, fixTime, now)).toBe(age);
  });

  it('takes the latest last point across the vehicle’s traces', () => {
    const traces = [
      { vehicleId: 'rov', points: [point(1, 1, 100), point(1, 2, 500)] },
      { vehicleId: 'rov', points: [] },
      { vehicleId: 'boat', points: [point(9, 9, 9000)] },
      { vehicleId: 'rov', points: [point(2, 1, 300), point(2, 2, 400)] },
    ];
    expect(lastTracePoint(traces, 'rov')).toEqual(point(1, 2, 500));
    expect(lastTracePoint(traces, 'auv')).toBeNull();
  });

  const entry = (id: string, type: 'rov' | 'vessel') => ({ config: { id, type }, etat: state(id, 43, 5) });
  it.each([
    ['the followed vehicle', [entry('boat', 'vessel'), entry('r1', 'rov'), entry('r2', 'rov')], 'r2', 'r2'],
    ['the first ROV when none is followed', [entry('boat', 'vessel'), entry('r1', 'rov')], null, 'r1'],
    ['the first ROV when the followed one has no state', [entry('boat', 'vessel'), entry('r1', 'rov')], 'gone', 'r1'],
    ['the first vehicle without an ROV', [entry('boat', 'vessel'), entry('tug', 'vessel')], null, 'boat'],
    ['nothing without vehicles', [], null, undefined],
  ] as const)('a point is marked under %s', (_, entries, followed, id) => {
    expect(markingVehicle(entries, followed)?.config.id).toBe(id);
  });

  it('matches demonstration vehicles one to one, in order', () => {
    const demo = [
      { name: 'Support vessel', type: 'vessel' as const, color: '#3b82f6' },
      { name: 'ROV Alpha', type: 'rov' as const, color: '#3fb950' },
      { name: 'ROV Alpha', type: 'rov' as const, color: '#a855f7' },
    ];
    const vehicles = [
      { id: 'a1', name: 'ROV Alpha', type: 'rov' as const },
      { id: 'v', name: 'Support vessel', type: 'rov' as const },
      { id: 'a2', name: 'ROV Alpha', type: 'rov' as const },
      { id: 'a3', name: 'ROV Alpha', type: 'rov' as const },
      { id: 's', name: 'Support vessel', type: 'vessel' as const },
    ];
    const matched = matchDemoVehicles(vehicles, demo);
    expect([...matched].map(([id, d]) => [id, d.color])).toEqual([
      ['a1', '#3fb950'],
      ['a2', '#a855f7'],
      ['s', '#3b82f6'],
    ]);
  });
});
