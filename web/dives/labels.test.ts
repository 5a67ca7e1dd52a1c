import { describe, expect, it } from 'vitest';
import { groupTracesIntoDives, type Dive } from './dives';
import {
  diveLabel,
  diveStats,
  diveTitle,
  formatDayMonth,
  formatDiveDuration,
  formatDiveLength,
  joinVehicleNames,
  shortVehicleName,
  trackVehicleLabel,
} from './labels';
import type { TraceSample } from './recording/types';
import { makeTrace, samples } from './testing/traceFixtures';

// Local times, so the expected texts hold in any time zone.
const MARCH_5_1407 = new Date(2026, 2, 5, 14, 7, 30).getTime();

function dive(nom: string, debutMs = MARCH_5_1407, finMs = debutMs): Dive {
  return { id: 'd', nom, debutMs, finMs, traces: [], vehicleIds: [], traceVideo: null };
}

describe('dive names', () => {
  it.each([
    { ms: MARCH_5_1407, want: '5 Mar' },
    { ms: new Date(2025, 11, 31, 23, 59).getTime(), want: '31 Dec' },
    { ms: Number.NaN, want: '' },
    { ms: 9e15, want: '' },
  ])('formatDayMonth($ms) is "$want"', ({ ms, want }) => {
    expect(formatDayMonth(ms)).toBe(want);
  });

  it.each([
    { nom: 'Dive 03', label: 'Dive 03 · 5 Mar', title: 'Dive 03 · 5 Mar 14:07' },
    { nom: '', label: 'Untitled dive · 5 Mar', title: 'Untitled dive · 5 Mar 14:07' },
    { nom: 'Recovered dive · 2026-03-05 14:07', label: 'Recovered dive · 2026-03-05 14:07 · 5 Mar', title: 'Recovered dive · 5 Mar 14:07' },
    { nom: 'Dive 2026-03-05 14:07', label: 'Dive 2026-03-05 14:07 · 5 Mar', title: 'Dive 2026-03-05 14:07 · 5 Mar 14:07' },
    { nom: 'Survey·2026-03-05 14:07', label: 'Survey·2026-03-05 14:07 · 5 Mar', title: 'Survey · 5 Mar 14:07' },
    { nom: ' · 2026-03-05 14:07', label: '· 2026-03-05 14:07 · 5 Mar', title: 'Untitled dive · 5 Mar 14:07' },
    { nom: 'Dive · 2026-03-05 14:07 extra', label: 'Dive · 2026-03-05 14:07 extra · 5 Mar', title: 'Dive · 2026-03-05 14:07 extra · 5 Mar 14:07' },
  ])('"$nom" is labelled "$label" and titled "$title"', ({ nom, label, title }) => {
    expect(diveLabel(dive(nom.trim()))).toBe(label);
    expect(diveTitle(dive(nom.trim()))).toBe(title);
  });

  it('names a dive without a valid date by its name alone', () => {
    expect(diveLabel(dive('Dive 03', Number.NaN))).toBe('Dive 03');
    expect(diveTitle(dive('Recovered dive · 2026-03-05 14:07', Number.NaN))).toBe('Recovered dive');
    expect(diveTitle(dive('', Number.NaN))).toBe('Untitled dive');
  });
});

describe('dive figures', () => {
  it.each([
    { ms: 0, want: '0 s' },
    { ms: -5000, want: '0 s' },
    { ms: Number.NaN, want: '0 s' },
    { ms: Number.POSITIVE_INFINITY, want: '0 s' },
    { ms: 400, want: '0 s' },
    { ms: 59_400, want: '59 s' },
    { ms: 59_600, want: '1 min' },
    { ms: 89_000, want: '1 min' },
    { ms: 59.4 * 60_000, want: '59 min' },
    { ms: 59.6 * 60_000, want: '1 h 00' },
    { ms: 3 * 3_600_000 + 5 * 60_000, want: '3 h 05' },
    { ms: 26 * 3_600_000 + 59.6 * 60_000, want: '27 h 00' },
  ])('formatDiveDuration($ms) is "$want"', ({ ms, want }) => {
    expect(formatDiveDuration(ms)).toBe(want);
  });

  it.each([
    { m: 0, want: '0 m' },
    { m: -3, want: '0 m' },
    { m: Number.NaN, want: '0 m' },
    { m: 0.4, want: '0 m' },
    { m: 42.5, want: '43 m' },
    { m: 99.4, want: '99 m' },
    { m: 99.6, want: '100 m' },
    { m: 100, want: '0.1 km' },
    { m: 1249, want: '1.2 km' },
    { m: 12_960, want: '13.0 km' },
  ])('formatDiveLength($m) is "$want"', ({ m, want }) => {
    expect(formatDiveLength(m)).toBe(want);
  });

  const at = (lat: number, lon: number, extra: Partial<TraceSample> = {}): TraceSample => ({
    ...samples(0, 1)[0],
    lat,
    lon,
    ...extra,
  });

  it('measures a degree of latitude as 111,195 m', () => {
    const [one] = groupTracesIntoDives([makeTrace({ id: 'a', points: [at(10, 20), at(11, 20)] })]);
    expect(Math.round(diveStats(one).distanceM)).toBe(111_195);
  });

  it('adds up every track, skips legs into a gap, and keeps antipodes finite', () => {
    const { distanceM } = diveStats({
      ...dive('x'),
      traces: [
        makeTrace({ id: 'a', points: [at(0, 0), at(1, 0), at(5, 5, { gapBefore: true }), at(6, 5)] }),
        makeTrace({ id: 'b', vehicleId: 'vessel', points: [at(0, 0), at(0, 180)] }),
        makeTrace({ id: 'c', points: [at(0, 0), at(Number.NaN, 0), at(0, 0)] }),
      ],
    });
    expect(distanceM).toBeCloseTo(2 * 111_195.08 + Math.PI * 6_371_008.8, 0);
  });

  it.each([
    { debut: 1000, fin: 61_000, want: 60_000 },
    { debut: 61_000, fin: 1000, want: 0 },
    { debut: Number.NaN, fin: 1000, want: 0 },
  ])('lasts $want ms from $debut to $fin', ({ debut, fin, want }) => {
    expect(diveStats(dive('x', debut, fin)).dureeMs).toBe(want);
  });
});

describe('vehicle names', () => {
  it.each([
    { name: 'ROV Falcon', want: 'Falcon' },
    { name: '  hrov   Deep  Star ', want: 'Deep Star' },
    { name: 'R/V Meridian', want: 'Meridian' },
    { name: 'rv Calypso', want: 'Calypso' },
    { name: 'UUV 2', want: '2' },
    { name: 'Survey vessel', want: 'Vessel' },
    { name: 'Support SHIP', want: 'Ship' },
    { name: 'work boat', want: 'Boat' },
    { name: 'ROV support vessel', want: 'support vessel' },
    { name: 'Sea  Dragon', want: 'Sea Dragon' },
    { name: ' ROV ', want: 'ROV' },
    { name: 'Vessel', want: 'Vessel' },
    { name: 'Rover One', want: 'Rover One' },
    { name: '', want: '' },
  ])('shortVehicleName("$name") is "$want"', ({ name, want }) => {
    expect(shortVehicleName(name)).toBe(want);
  });

  it.each([
    { names: ['Falcon', 'Vessel'], want: 'Falcon, vessel' },
    { names: ['Vessel', 'Falcon', 'SHIP', 'Boat'], want: 'Vessel, Falcon, ship, boat' },
    { names: ['Falcon', 'Vessel One'], want: 'Falcon, Vessel One' },
    { names: ['Falcon'], want: 'Falcon' },
    { names: [], want: '' },
  ])('joinVehicleNames($names) is "$want"', ({ names, want }) => {
    expect(joinVehicleNames(names)).toBe(want);
  });

  it.each([
    { vehicleId: null, want: 'Unassigned' },
    { vehicleId: 'rov', want: 'ROV Falcon' },
    { vehicleId: 'gone', want: 'Unknown vehicle' },
  ])('labels a track of $vehicleId "$want"', ({ vehicleId, want }) => {
    expect(trackVehicleLabel({ vehicleId }, [{ id: 'rov', nom: 'ROV Falcon' }])).toBe(want);
  });
});
