import { describe, expect, it } from 'vitest';
import type { VehicleState } from '../vehicleState';
import { destinationFigures, nearestVessel, silentEntries, watchedEntry, type DestinationSources, type WatchEntry } from './watchFigures';
import {
  altitudeText,
  depthRelationText,
  depthText,
  threeDigitDegrees,
  timeToGoText,
  timeToGoTitle,
  watchDistanceText,
  watchSpeedText,
} from './watchTexts';

const NOW = 1_780_000_000_000;

function entry(id: string, type: 'rov' | 'vessel', x: number, z: number, over: Partial<VehicleState> = {}): WatchEntry {
  return {
    config: { id, name: id.toUpperCase(), type, color: '#fff' },
    etat: { vehicleId: id, timestamp: NOW, lat: 0, lon: 0, depth: 20, hasDepth: true, headingDeg: 0, pitchDeg: null, rollDeg: null, speedKn: 2, source: 'PVLM', ...over },
    x,
    z,
    altitude: 4,
  };
}

const sources = (entries: WatchEntry[]): DestinationSources => ({
  entries,
  pois: [{ id: 'p', name: 'Wreck', latitude: 0, longitude: 0, elevation: -35 }],
  modelInstances: [{ id: 'm', name: 'Anchor', latitude: 0, longitude: 0, elevation: -20.6 }],
  // The place sits 1500 m north-east of the origin whatever its coordinates.
  local: () => ({ x: 1500 * Math.SQRT1_2, z: -1500 * Math.SQRT1_2 }),
});

describe('the watched vehicle', () => {
  const rov = entry('r', 'rov', 0, 0);
  const ship = entry('s', 'vessel', 0, 0);
  const other = entry('o', 'vessel', 30, 40);
  it.each([
    ['the followed one when listed', [ship, rov], 's', 's'],
    ['the first ROV when the followed one is not listed', [ship, rov], 'gone', 'r'],
    ['the first entry without an ROV', [ship, other], null, 's'],
    ['none without entries', [], 'r', null],
  ] as const)('is %s', (_name, entries, followed, id) => {
    expect(watchedEntry(entries, followed)?.config.id ?? null).toBe(id);
  });

  it('sees no nearest vessel for a single vessel, and the other of two vessels', () => {
    expect(nearestVessel([ship], ship)).toBeNull();
    expect(nearestVessel([ship, other], ship)).toEqual({ nom: 'O', distanceM: 50, bearingDeg: expect.closeTo(180 - 36.87, 2) });
  });

  it('lists the vehicles silent for more than 5 s', () => {
    const silent = silentEntries([rov, entry('x', 'rov', 0, 0, { timestamp: NOW - 5001 }), entry('y', 'rov', 0, 0, { timestamp: NOW - 5000 })], NOW);
    expect(silent.map(({ entry: e, ageMs }) => [e.config.id, ageMs])).toEqual([['x', 5001]]);
  });
});

describe('the destination', () => {
  const rov = entry('r', 'rov', 0, 0);
  it('reads 1500 m at 2 kn as 1.50 km, 045° and 24 min, 15 m deeper', () => {
    const figures = destinationFigures(rov, { type: 'poi', id: 'p' }, sources([rov]))!;
    expect(figures.nom).toBe('Wreck');
    expect([watchDistanceText(figures.distanceM), threeDigitDegrees(figures.bearingDeg), timeToGoText(figures.timeToGoS!)]).toEqual(['1.50 km', '045°', 'in 24 min']);
    expect(depthRelationText(20, figures.depthM!)).toBe('15 m below');
  });

  it.each([
    ['a model instance', { type: 'modele', id: 'm' }, rov, 20.6],
    ['another vehicle, by its depth', { type: 'vehicule', id: 'b' }, rov, 50],
    ['another vehicle without depth', { type: 'vehicule', id: 'c' }, rov, null],
  ] as const)('takes the depth of %s', (_name, cible, watched, depth) => {
    const entries = [watched, entry('b', 'rov', 10, 0, { depth: 50 }), entry('c', 'vessel', 10, 0, { hasDepth: false, depth: 0 })];
    expect(destinationFigures(watched, cible, sources(entries))?.depthM).toBe(depth);
  });

  it.each([
    ['no destination', null],
    ['the watched vehicle itself', { type: 'vehicule', id: 'r' }],
    ['a vehicle without id', { type: 'vehicule' }],
    ['the view', { type: 'regard' }],
    ['a deleted point', { type: 'poi', id: 'gone' }],
  ] as const)('is none for %s', (_name, cible) => {
    expect(destinationFigures(rov, cible, sources([rov]))).toBeNull();
  });

  it('gives no time to go at 0.09 kn, and one just above 0.05 m/s', () => {
    expect(destinationFigures(entry('r', 'rov', 0, 0, { speedKn: 0.09 }), { type: 'poi', id: 'p' }, sources([]))?.timeToGoS).toBeNull();
    expect(destinationFigures(entry('r', 'rov', 0, 0, { speedKn: 0.1 }), { type: 'poi', id: 'p' }, sources([]))?.timeToGoS).toBeCloseTo(1500 / 0.0514444, 3);
    expect(destinationFigures(entry('r', 'rov', 0, 0, { speedKn: null }), { type: 'poi', id: 'p' }, sources([]))?.timeToGoS).toBeNull();
  });
});

describe('the watch texts', () => {
  it.each([
    [0.4, 'in 1 s'],
    [59.4, 'in 59 s'],
    [59.5, 'in 1 min'],
    [1457.9, 'in 24 min'],
    [3569, 'in 59 min'],
    [3570, 'in 1 h 00'],
    [3900, 'in 1 h 05'],
    [40_000, 'in 11 h 07'],
  ])('reads a time to go of %s s as %s', (seconds, text) => {
    expect(timeToGoText(seconds)).toBe(text);
  });

  it.each([
    [12.345, '12.3 m'],
    [0.04, '0.0 m'],
    [-0.04, '0.0 m'],
    [-0.06, '-0.1 m'],
  ])('reads a depth of %s as %s', (metres, text) => {
    expect(depthText(metres)).toBe(text);
  });

  it.each([
    [359.6, '000°'],
    [0.4, '000°'],
    [7, '007°'],
    [-90, '270°'],
    [123.5, '124°'],
  ])('reads a bearing of %s as %s', (deg, text) => {
    expect(threeDigitDegrees(deg)).toBe(text);
  });

  it.each([
    [999.4, '999 m'],
    [1000, '1.00 km'],
    [12_345, '12.35 km'],
  ])('reads a distance of %s as %s', (metres, text) => {
    expect(watchDistanceText(metres)).toBe(text);
  });

  it.each([
    [null, 30, 'target 30 m'],
    [20, 20.9, 'same depth'],
    [20, 19, 'same depth'],
    [20, 35.2, '15 m below'],
    [20, 4.6, '15 m above'],
  ])('relates a depth of %s to a destination at %s m as %s', (watched, target, text) => {
    expect(depthRelationText(watched, target)).toBe(text);
  });

  it('marks the altitude below 5 m, and reads speed and arrival', () => {
    expect([altitudeText(4.96), altitudeText(5)]).toEqual([
      { text: '5.0 m', alerte: true },
      { text: '5.0 m', alerte: false },
    ]);
    expect([watchSpeedText(1.26), watchSpeedText(null)]).toEqual(['1.3 kn', null]);
    const at = new Date(2026, 5, 1, 10, 58, 0).getTime();
    expect(timeToGoTitle(150, at, false)).toBe('At the current speed · arrives around 11:00');
    expect(timeToGoTitle(150, at, true)).toBe('At the current speed');
  });
});
