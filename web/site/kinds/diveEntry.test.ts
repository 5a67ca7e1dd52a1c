import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { groupTracesIntoDives } from '../../dives';
import { makeTrace, samples } from '../../dives/testing';
import { diveEntry } from './diveEntry';
import { SITE_KIND_ENTRIES } from './index';

// 5 March 2026, 14:00 in Paris.
const START = Date.UTC(2026, 2, 5, 13, 0);
let zone: string | undefined;
beforeAll(() => {
  zone = process.env.TZ;
  process.env.TZ = 'Europe/Paris';
});
afterAll(() => {
  process.env.TZ = zone;
});

const dive = (vehicles: (string | null)[], seconds: number) =>
  groupTracesIntoDives(
    vehicles.map((vehicleId, i) => makeTrace({ id: `t${i}`, vehicleId, name: 'Dive 03', points: samples(START, seconds + 1) })),
  )[0];

describe('the dive rows of the site list', () => {
  it.each([
    [['a', 'b'], 3900, '1 h 05', 'Dive 03 · 5 Mar, 1 h 05, 2 vehicles'],
    [['a'], 45, '45 s', 'Dive 03 · 5 Mar, 45 s, 1 vehicle'],
    [[null], 600, '10 min', 'Dive 03 · 5 Mar, 10 min, 1 vehicle'],
  ] as const)('%j over %i s reads "%s" and speaks "%s"', (vehicles, seconds, valeur, libelle) => {
    expect(diveEntry.contents(dive([...vehicles], seconds), [])).toEqual({
      nom: 'Dive 03 · 5 Mar', valeur, enCours: false, libelle, glyph: { icone: 'trace' }, visible: null,
    });
  });

  it("is listed and reads the window's dives", () => {
    expect(SITE_KIND_ENTRIES).toContain(diveEntry);
    const records = [dive(['a'], 10)];
    expect(diveEntry.records({ plongees: { records } })).toBe(records);
    expect(diveEntry.records({})).toBeUndefined();
    expect(diveEntry.id(records[0])).toBe('t0');
    expect(diveEntry.toggle).toBeUndefined();
  });
});
