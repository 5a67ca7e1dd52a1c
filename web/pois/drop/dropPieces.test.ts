import { describe, expect, it } from 'vitest';
import { dropCaptionLines } from './dropCaptionLines';
import { createDropTypeKeyTracker } from './dropTypeKeyTracker';
import { quickDropFields, type DropKey } from './quickDropFields';

const NOW = Date.parse('2026-05-01T10:00:00Z');
const SAMPLE = Date.parse('2026-05-01T09:59:58.500Z');

describe('quick drop fields', () => {
  it.each<[DropKey, string]>([
    ['O', 'seabed'],
    ['I', 'vehicle'],
    ['M', 'cockpit'],
    ['veille-fond', 'seabed'],
    ['veille-engin', 'vehicle'],
  ])('key %s drops a point of origin %s, for review, at the sample time, in the target folder', (touche, origin) => {
    expect(quickDropFields({ touche, vehicleId: 'rov', echantillonMs: SAMPLE, dossierCible: 'f2', dossiers: [{ id: 'f1' }, { id: 'f2' }], maintenant: NOW })).toEqual({
      vehicleId: 'rov', origin, status: 'review', recordedAt: '2026-05-01T09:59:58.500Z', folderId: 'f2', color: '#a3acb9',
    });
  });

  it.each([
    ['a sample time of 0', 0, 'f1', '2026-05-01T10:00:00.000Z', 'f1'],
    ['no sample', null, 'f1', '2026-05-01T10:00:00.000Z', 'f1'],
    ['a sample that is not finite', Number.NaN, 'f1', '2026-05-01T10:00:00.000Z', 'f1'],
    ['a deleted target folder', SAMPLE, 'gone', '2026-05-01T09:59:58.500Z', null],
    ['no target folder', SAMPLE, null, '2026-05-01T09:59:58.500Z', null],
  ])('%s', (_, echantillonMs, dossierCible, recordedAt, folderId) => {
    expect(quickDropFields({ touche: 'O', vehicleId: null, echantillonMs, dossierCible, dossiers: [{ id: 'f1' }], maintenant: NOW })).toMatchObject({ recordedAt, folderId });
  });
});

describe('digit typed during a drop', () => {
  const listed = (...ids: string[]) => (id: string) => ids.includes(id);

  it('types the dropped point once it is listed and still selected', () => {
    const t = createDropTypeKeyTracker();
    expect(t.retenir(3, 0)).toBe(false);
    const ticket = t.partir();
    expect(t.retenir(3, 100)).toBe(true);
    expect(t.aTaper({ selectedPoiId: null, present: listed(), now: 200 })).toBeNull();
    t.arriver(ticket, 'p1');
    expect(t.aTaper({ selectedPoiId: null, present: listed(), now: 300 })).toBeNull();
    expect(t.aTaper({ selectedPoiId: 'p1', present: listed('p1'), now: 400 })).toEqual({ chiffre: 3, id: 'p1' });
    expect(t.aTaper({ selectedPoiId: 'p1', present: listed('p1'), now: 500 })).toBeNull();
  });

  it.each([
    ['after 5 s', 'p1', 'p1', 5101, null],
    ['just within 5 s', 'p1', 'p1', 5100, { chiffre: 3, id: 'p1' }],
    ['another point selected meanwhile', 'p1', 'other', 400, null],
    ['a failed drop', null, 'p1', 400, null],
  ])('%s', (_, arrivedAs, selected, now, expected) => {
    const t = createDropTypeKeyTracker();
    const ticket = t.partir();
    t.retenir(3, 100);
    t.arriver(ticket, arrivedAs);
    expect(t.aTaper({ selectedPoiId: selected, present: listed('p1', 'other'), now })).toEqual(expected);
    // The hold ended either way: nothing comes later.
    expect(t.aTaper({ selectedPoiId: 'p1', present: listed('p1'), now: now + 1 })).toBeNull();
  });

  it('holds for the newest drop when two are in flight', () => {
    const t = createDropTypeKeyTracker();
    const first = t.partir();
    const second = t.partir();
    t.retenir(4, 0);
    t.arriver(first, 'a');
    expect(t.aTaper({ selectedPoiId: 'a', present: listed('a'), now: 10 })).toBeNull();
    t.arriver(second, 'b');
    expect(t.aTaper({ selectedPoiId: 'b', present: listed('a', 'b'), now: 20 })).toEqual({ chiffre: 4, id: 'b' });
  });
});

describe('caption lines', () => {
  it.each([
    ['with a seabed', 2.345, 'Depth 42.0 m   Alt 2.3 m   Heading 271°'],
    ['without a seabed', null, 'Depth 42.0 m   Alt N/A   Heading 271°'],
  ])('%s', (_, heightAboveSeabed, third) => {
    const lines = dropCaptionLines({
      vehicleName: 'ROV 1', latitude: 43.1234567, longitude: -5.5, depth: 42, heightAboveSeabed, headingDeg: 270.6, recordedAt: SAMPLE,
    });
    expect(lines.slice(0, 3)).toEqual(['ROV 1', '43.123457 deg   -5.500000 deg', third]);
    expect(lines[3]).toMatch(/^01\/05\/2026, \d\d:59:58$/);
  });
});
