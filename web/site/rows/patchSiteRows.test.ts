import { describe, expect, it } from 'vitest';
import type { Poi } from '../../pois';
import { buildSiteItems } from './buildSiteItems';
import { buildSiteRows, type SiteRowsInput } from './buildSiteRows';
import { patchSiteRows } from './patchSiteRows';
import type { SitePoiFamily } from './poiFamily';

const poi = (id: string, fields: Partial<Poi> = {}): Poi => ({
  id, projectId: 'p', name: `Point ${id}`, comment: '', latitude: 43, longitude: 5, elevation: -20, terrainElevation: null, verticalMode: 'absolute',
  verticalOffset: 0, sourceDatasetId: 't1', tags: [], color: '#3b82f6', visible: true, createdAt: '', updatedAt: '',
  folderId: null, typeId: null, status: null, vehicleId: null, recordedAt: null, origin: null, ...fields,
});

const family = (records: readonly Poi[], fields: Partial<SitePoiFamily> = {}): SitePoiFamily => ({
  tous: records, groupes: [], groupBy: null, retenus: new Set(), retenusPastilles: new Set(), lentille: false, pastilles: false, hauteurOutils: 0, aide: null, ...fields,
});

const toggle = () => undefined;
const folders = [{ id: 'f1', projectId: 'p', family: 'site' as const, parentId: null, name: 'Wrecks', sortOrder: 0, createdAt: '', updatedAt: '' }];
const filing = new Map([['poi:a', 'f1']]);
const replis = {};
const defauts = new Map<string, boolean>();
const mots: string[] = [];

function inputOf(records: Poi[], change: Partial<SiteRowsInput> = {}): SiteRowsInput {
  return {
    projet: 'p', dossiers: folders, filing, items: buildSiteItems({ kinds: { poi: { records, toggle } } }), pois: family(records), outilsPois: true,
    mots, replis, defauts, dossiersVides: false, glisse: null, ...change,
  };
}

describe('the site rows after an edit', () => {
  const records = ['a', 'b', 'c'].map((id) => poi(id));
  const before = inputOf(records);
  const model = buildSiteRows(before);

  it('puts an edited point into the last rows, as a full build would, keeping every other row', () => {
    const edited = [records[0], poi('b', { comment: 'wall ok', status: 'review' }), records[2]];
    const input = inputOf(edited);
    const patched = patchSiteRows(before, model, input)!;
    expect(patched).not.toBeNull();
    const fresh = buildSiteRows(input);
    expect(patched.rows).toEqual(fresh.rows);
    expect(patched.positions).toEqual(fresh.positions);
    expect(patched.positions).toBe(model.positions);
    expect(patched.rows.find((row) => row.cle === 'poi:b')).toMatchObject({ item: { libelle: 'Point b, 20.0 m depth, to review' } });
    for (const key of ['poi:a', 'poi:c']) expect(patched.rows.find((row) => row.cle === key)).toBe(model.rows.find((row) => row.cle === key));
    expect(patched.nomDe('poi:b')).toBe('Point b');
  });

  it.each([
    ['a rename', inputOf([records[0], poi('b', { name: 'Anchor' }), records[2]])],
    ['a point hidden', inputOf([records[0], poi('b', { visible: false }), records[2]])],
    ['a new point', inputOf([...records, poi('d')])],
    ['another order', { ...inputOf(records), pois: family([records[2], records[1], records[0]]) }],
    ['a search', inputOf([records[0], poi('b', { comment: 'x' }), records[2]], { mots: ['point'] })],
    ['chips', { ...inputOf([records[0], poi('b', { comment: 'x' }), records[2]]), pois: family(records, { pastilles: true }) }],
    ['another filing', inputOf([records[0], poi('b', { comment: 'x' }), records[2]], { filing: new Map() })],
  ])('builds again after %s', (_what, input) => {
    expect(patchSiteRows(before, model, input)).toBeNull();
  });
});
