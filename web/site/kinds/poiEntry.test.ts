import { describe, expect, it } from 'vitest';
import { buildPoiListContext, readPoiRows, type Poi, type PoiType } from '../../pois';
import { buildSiteItems, siteItemCount } from '../rows/buildSiteItems';
import { poiEntry } from './poiEntry';

const poi = (fields: Partial<Poi>): Poi => ({
  id: 'p1', projectId: 'p', name: 'Anchor', comment: '', latitude: 43, longitude: 5, elevation: -42.46, terrainElevation: null, verticalMode: 'absolute',
  verticalOffset: 0, sourceDatasetId: 't1', tags: [], color: '#3b82f6', visible: true, createdAt: '2026-03-04T10:00:00Z', updatedAt: '',
  folderId: null, typeId: null, status: null, vehicleId: null, recordedAt: null, origin: null, ...fields,
});
const deb: PoiType = { id: 'deb', projectId: 'p', code: 'DEB', label: 'Debris', color: '#f4a83b', sortOrder: 1, archived: false, createdAt: '', updatedAt: '' };

describe('the point rows of the site list', () => {
  it.each([
    [{}, '42.5 m', 'Anchor, 42.5 m depth'],
    [{ elevation: 3.04, status: 'review' }, '+3.0 m', 'Anchor, 3.0 m elevation, to review'],
    [{ elevation: 0, status: 'dismissed' }, '+0.0 m', 'Anchor, 0.0 m elevation, dismissed'],
    [{ status: 'confirmed', visible: false }, '42.5 m', 'Anchor, 42.5 m depth, confirmed'],
  ] as const)('%o reads %s and speaks "%s"', (fields, valeur, libelle) => {
    const record = poi(fields);
    const contents = poiEntry.contents(record, [record], { poi: { records: [record] } });
    expect(contents).toMatchObject({ nom: 'Anchor', valeur, libelle, visible: record.visible, statut: record.status, glyph: { icone: 'epingle', couleur: '#3b82f6' } });
    expect(poiEntry.terrainOf!(record)).toBe('t1');
  });

  it('takes its type’s colour and the list’s subtitle as its tooltip, and counts in the panel', () => {
    const record = poi({ typeId: 'deb', status: 'review', recordedAt: new Date(2026, 2, 4, 9, 5).toISOString() });
    const ctx = buildPoiListContext({ plongees: [], types: [deb], folders: [], vehicles: [] });
    const rows = readPoiRows([record], ctx).byId;
    const contents = poiEntry.contents(record, [record], { poi: { records: [record], liste: { ctx, rows } } });
    expect(contents.glyph.couleur).toBe('#f4a83b');
    expect(contents.infobulle).toBe('Debris · To review · 4 Mar 09:05');
    expect(siteItemCount({ kinds: { poi: { records: [record, { ...record, id: 'p2' }] } } })).toBe(2);
  });
});

describe('the point rows after an edit', () => {
  it('keeps the row of every unchanged point and builds the edited one and those whose lookups changed', () => {
    const points = [poi({ id: 'a', name: 'Alpha' }), poi({ id: 'b', name: 'Bravo' }), poi({ id: 'c', name: 'Charlie', typeId: 'deb' })];
    const ctx = buildPoiListContext({ plongees: [], types: [deb], folders: [], vehicles: [] });
    const toggle = (_id: string, _visible: boolean) => undefined;
    const itemsFor = (records: Poi[], c = ctx, t: typeof toggle = toggle) =>
      buildSiteItems({ kinds: { poi: { records, toggle: t, liste: { ctx: c, rows: readPoiRows(records, c).byId } } } }).parKind.get('poi')!;
    const before = itemsFor(points);

    const edited = [points[0], { ...points[1], name: 'Bravo two' }, points[2]];
    const after = itemsFor(edited);
    expect(after[0]).toBe(before[0]);
    expect(after[2]).toBe(before[2]);
    expect(after[1]).not.toBe(before[1]);
    expect(after[1]).toMatchObject({ nom: 'Bravo two', normalise: 'bravo two', libelle: 'Bravo two, 42.5 m depth' });

    // A type's new colour reaches every row through the new context; a new toggle reaches every eye.
    const recoloured = buildPoiListContext({ plongees: [], types: [{ ...deb, color: '#000000' }], folders: [], vehicles: [] });
    const again = itemsFor(edited, recoloured);
    expect(again[2].glyph.couleur).toBe('#000000');
    expect(again[0]).not.toBe(after[0]);
    const seen: string[] = [];
    const otherToggle = (id: string) => void seen.push(id);
    itemsFor(edited, recoloured, otherToggle)[0].onVisible!(false);
    expect(seen).toEqual(['a']);
  });
});
