import { describe, expect, it } from 'vitest';
import type { SiteFolder } from '../../site/folders/index';
import type { Poi } from '../store/poiRecord';
import type { PoiType } from '../types/poiType';
import { groupCountWithChildren, groupCountsShown, groupPoiRows, type PoiGroup } from './groupPoiRows';
import { poiDayRange, poiDayTitle } from './poiDays';
import { readPoiListPrefs, writePoiListPrefs, poiListPrefsKey } from './poiListPrefs';
import { buildPoiListContext, diveOfPoi, readPoiRows, vehicleOfPoi, type PoiDive } from './poiListRow';
import { poiRowSubtitle } from './poiRowSubtitle';
import { filterPoiRows, sortPoiRows, sortPoiRowsAgain, type PoiFilter } from './sortFilter';
import { poiHelpState, showPoiToolbar } from './poiTreeModel';
import { exportGroupsOf } from '../export/exportGroups';
import { local, point } from '../testing';

const type = (id: string, code: string, label: string, sortOrder: number, archived = false): PoiType => ({
  id, projectId: 'p', code, label, color: '#e5484d', sortOrder, archived, createdAt: '', updatedAt: '',
});
const folder = (id: string, name: string, sortOrder: number, parentId: string | null = null): SiteFolder => ({
  id, projectId: 'p', family: 'pois', parentId, name, sortOrder, createdAt: '', updatedAt: '',
});
const dive = (id: string, start: number, end: number, vehicleIds: (string | null)[] = []): PoiDive => ({ id, nom: id, debutMs: start, finMs: end, vehicleIds });

const types = [type('t-deb', 'DEB', 'Debris', 2), type('t-tgt', 'TGT', 'Target', 1)];
const folders = [folder('f-w', 'Wrecks', 1), folder('f-n', 'North', 1, 'f-w'), folder('f-e', 'Empty', 2)];
const vehicles = [{ id: 'v1', name: 'Falcon' }, { id: 'v2', name: 'Argo' }];
const at = (ms: number) => new Date(ms).toISOString();

describe('point rows', () => {
  it('are reused for the same point and for changes no row reads, and rebuilt otherwise', () => {
    const ctx = buildPoiListContext({ plongees: [], types, folders, vehicles });
    const a = point('a', { typeId: 't-deb', folderId: 'f-n', tags: ['Anchor'] });
    const first = readPoiRows([a], ctx).rows[0];
    expect(first.botte).toBe('a | deb | debris | anchor | | wrecks / north');
    const cases: [string, Poi, typeof ctx, boolean][] = [
      ['the same object', a, ctx, true],
      ['a latitude change', { ...a, latitude: 44 }, ctx, true],
      ['a comment change', { ...a, comment: 'chain' }, ctx, false],
      ['a new context', a, buildPoiListContext({ plongees: [], types, folders, vehicles }), false],
    ];
    for (const [name, poi, context, kept] of cases) {
      readPoiRows([a], ctx);
      const row = readPoiRows([poi], context).rows[0];
      expect(row === first, name).toBe(kept);
      expect(row.poi, name).toBe(poi);
    }
  });

  it('take the point time, else the creation, else 0, and count the points to review', () => {
    const ctx = buildPoiListContext({ plongees: [], types, folders, vehicles });
    const { rows, toReview } = readPoiRows(
      [
        point('r', { recordedAt: at(local(2026, 3, 5, 9)), status: 'review' }),
        point('c', { createdAt: at(local(2026, 3, 6, 9)) }),
        point('x', { createdAt: 'not a date', typeId: 'gone', folderId: 'gone', status: 'review' }),
      ],
      ctx,
    );
    expect(rows.map((r) => [r.ms, r.cleJour, r.jour])).toEqual([
      [local(2026, 3, 5, 9), '2026-03-05', local(2026, 3, 5, 0)],
      [local(2026, 3, 6, 9), '2026-03-06', local(2026, 3, 6, 0)],
      [0, '', null],
    ]);
    expect('typeId' in rows[2] || 'dossierId' in rows[2]).toBe(false);
    expect(toReview).toBe(2);
  });
});

describe('the dive and the vehicle of a point', () => {
  const start = local(2026, 3, 5, 10);
  const end = local(2026, 3, 5, 11);
  const alone = dive('d-alone', start, end, ['v1']);
  const early = dive('d-early', start - 600_000, end, ['v1']);
  const late = dive('d-late', start, end + 600_000, ['v2']);
  it.each([
    ['30 s after the end', end + 30_000, null, [alone], 'd-alone'],
    ['two minutes after the end', end + 120_000, null, [alone], null],
    ['overlapping, the point’s vehicle', start + 1000, 'v1', [early, late], 'd-early'],
    ['overlapping, no vehicle: the latest start', start + 1000, null, [early, late], 'd-late'],
    ['no time', null, 'v1', [alone], null],
  ])('%s', (_name, ms, vehicleId, dives, expected) => {
    expect(diveOfPoi(ms, vehicleId, dives)?.id ?? null).toBe(expected);
  });

  it.each([
    ['its own vehicle', 'v2', dive('d', 0, 1, ['v1']), 'v2'],
    ['the only vehicle of its dive', null, dive('d', 0, 1, ['v1', null]), 'v1'],
    ['a dive of two vehicles', null, dive('d', 0, 1, ['v1', 'v2']), null],
    ['no dive', null, null, null],
  ])('vehicle: %s', (_name, vehicleId, d, expected) => {
    expect(vehicleOfPoi({ vehicleId }, d)).toBe(expected);
  });
});

describe('day titles', () => {
  it.each([
    ['within a week', [local(2026, 3, 3), local(2026, 3, 9)], local(2026, 3, 5), 'Day 3 · Thu 5 Mar'],
    ['from 3 March to 20 May', [local(2026, 3, 3), local(2026, 5, 20)], local(2026, 5, 20), 'Wed 20 May 2026'],
    ['no first day', [], local(2026, 3, 5), 'Thu 5 Mar'],
  ])('%s', (_name, days, jour, title) => {
    const range = poiDayRange(days.map((d) => ({ jour: new Date(d).setHours(0, 0, 0, 0) })), []);
    expect(poiDayTitle(new Date(jour).setHours(0, 0, 0, 0), range)).toBe(title);
  });

  it('count the dives’ start days in the range', () => {
    const range = poiDayRange([{ jour: new Date(local(2026, 3, 5)).setHours(0, 0, 0, 0) }], [dive('d', local(2026, 3, 4, 23), local(2026, 3, 5, 1))]);
    expect(poiDayTitle(new Date(local(2026, 3, 5)).setHours(0, 0, 0, 0), range)).toBe('Day 2 · Thu 5 Mar');
  });
});

describe('sorting and filtering', () => {
  const ctx = buildPoiListContext({ plongees: [], types, folders, vehicles });
  const rows = readPoiRows(
    [
      point('deep', { elevation: -50, recordedAt: at(local(2026, 3, 5, 9)), name: 'Point 10', vehicleId: 'v1', typeId: 't-deb', tags: ['Épave'] }),
      point('old', { elevation: -5, recordedAt: at(local(2026, 3, 5, 8)), name: 'point 9', status: 'review' }),
      point('new', { elevation: -5, recordedAt: at(local(2026, 3, 5, 10)), name: 'Point 2', vehicleId: 'gone', comment: 'Anchor chain' }),
    ],
    ctx,
  ).rows;
  it.each([
    ['newest', ['new', 'deep', 'old']],
    ['oldest', ['old', 'deep', 'new']],
    ['name', ['new', 'old', 'deep']],
    ['depth', ['new', 'old', 'deep']],
  ] as const)('%s', (sort, ids) => {
    expect(sortPoiRows(rows, sort).map((r) => r.id)).toEqual(ids);
  });

  // An edit re-read: the order stays when the edit moved no sort key, and follows the key when it did.
  it.each([
    ['a comment, by name', 'name', { comment: 'Scour' }, ['new', 'old', 'deep']],
    ['a name, by name', 'name', { name: 'Point 1' }, ['deep', 'new', 'old']],
    ['a depth, by depth', 'depth', { elevation: -1 }, ['deep', 'new', 'old']],
    ['a time, newest first', 'newest', { recordedAt: at(local(2026, 3, 5, 11)) }, ['deep', 'new', 'old']],
  ] as const)('sorts again after %s', (_what, sort, change, ids) => {
    const points = [
      point('deep', { elevation: -50, recordedAt: at(local(2026, 3, 5, 9)), name: 'Point 10' }),
      point('old', { elevation: -5, recordedAt: at(local(2026, 3, 5, 8)), name: 'point 9' }),
      point('new', { elevation: -5, recordedAt: at(local(2026, 3, 5, 10)), name: 'Point 2' }),
    ];
    const first = readPoiRows(points, ctx);
    const last = sortPoiRowsAgain(null, first.rows, sort, first.byId);
    const edited = readPoiRows(points.map((p) => (p.id === 'deep' ? { ...p, ...change } : p)), ctx);
    const again = sortPoiRowsAgain(last, edited.rows, sort, edited.byId);
    expect(again.sorted.map((r) => r.id)).toEqual(ids);
    expect(again.sorted).toEqual(sortPoiRows(edited.rows, sort));
    expect(again.sorted.find((r) => r.id === 'deep')!.poi).toMatchObject(change);
  });

  const none: PoiFilter = { text: '', typeIds: [], statuses: [], tags: [], vehicleIds: [] };
  it.each<[string, Partial<PoiFilter>, string[] | null]>([
    ['nothing to filter', {}, null],
    ['Unknown vehicle', { vehicleIds: [''] }, ['old', 'new']],
    ['No type', { typeIds: [''] }, ['old', 'new']],
    ['No status or to review', { statuses: ['none', 'review'] }, ['deep', 'old', 'new']],
    ['a tag in other case and without accent', { tags: ['EPAVE'] }, ['deep']],
    ['two words, both needed', { text: 'anchor  CHAIN' }, ['new']],
    ['a word and a chip of another kind', { text: 'point', vehicleIds: ['v1'] }, ['deep']],
    ['two words, one missing', { text: 'anchor rope' }, []],
  ])('%s', (_name, filter, ids) => {
    expect(filterPoiRows(rows, { ...none, ...filter })?.map((r) => r.id) ?? null).toEqual(ids);
  });
});

describe('grouping', () => {
  const plongees = [dive('d1', local(2026, 3, 4, 9), local(2026, 3, 4, 11), ['v1']), dive('d2', local(2026, 3, 5, 9), local(2026, 3, 5, 11), ['v2'])];
  const ctx = buildPoiListContext({ plongees, types, folders, vehicles });
  const pois = [
    point('a', { recordedAt: at(local(2026, 3, 4, 10)), typeId: 't-deb', folderId: 'f-n', status: 'confirmed', visible: false }),
    point('b', { recordedAt: at(local(2026, 3, 5, 10)), typeId: 't-tgt', status: 'review' }),
    point('c', { createdAt: 'never', vehicleId: 'v1', folderId: 'f-w' }),
  ];
  const rows = readPoiRows(pois, ctx).rows;
  const range = poiDayRange(rows, plongees);
  const options = { ...range, oldestFirst: false, withEmptyFolders: false };
  const shape = (groups: PoiGroup[]): unknown[] =>
    groups.map((g) => (g.enfants ? [g.cle, g.titre, g.ids, shape(g.enfants)] : [g.cle, g.titre, g.ids]));

  it.each([
    ['none', [['none', '', ['a', 'b', 'c']]]],
    ['day', [['day:2026-03-05', 'Day 2 · Thu 5 Mar', ['b']], ['day:2026-03-04', 'Day 1 · Wed 4 Mar', ['a']], ['day:', 'No date', ['c']]]],
    ['dive', [['dive:d2', 'd2 · 5 Mar', ['b']], ['dive:d1', 'd1 · 4 Mar', ['a']], ['dive:', 'Not in a dive', ['c']]]],
    ['vehicle', [['vehicle:v2', 'Argo', ['b']], ['vehicle:v1', 'Falcon', ['a', 'c']]]],
    ['type', [['type:t-tgt', 'TGT · Target', ['b']], ['type:t-deb', 'DEB · Debris', ['a']], ['type:', 'No type', ['c']]]],
    ['folder', [['folder:f-w', 'Wrecks', ['c'], [['folder:f-n', 'North', ['a']]]], ['folder:', 'Not filed', ['b']]]],
    ['status', [['status:review', 'To review', ['b']], ['status:confirmed', 'Confirmed', ['a']], ['status:', 'No status', ['c']]]],
  ] as const)('by %s, the catch-all last', (groupBy, expected) => {
    expect(shape(groupPoiRows(rows, groupBy, ctx, options))).toEqual(expected);
  });

  it('keeps a parent folder for its subfolder, asks for empty folders, counts hidden points and children', () => {
    const onlyA = rows.filter((r) => r.id === 'a');
    const nested = groupPoiRows(onlyA, 'folder', ctx, options);
    expect(shape(nested)).toEqual([['folder:f-w', 'Wrecks', [], [['folder:f-n', 'North', ['a']]]]]);
    expect(nested[0].enfants![0]).toMatchObject({ niveau: 2, caches: 1, dossier: 'f-n' });
    expect(groupCountWithChildren(nested[0])).toBe(1);
    const withEmpty = groupPoiRows(onlyA, 'folder', ctx, { ...options, withEmptyFolders: true });
    expect(withEmpty.map((g) => g.cle)).toEqual(['folder:f-w', 'folder:f-e']);
    expect(groupCountsShown(nested)).toBe(false);
    expect(groupCountsShown(groupPoiRows(rows, 'day', ctx, options))).toBe(true);
    expect(groupPoiRows(rows, 'day', ctx, { ...options, oldestFirst: true }).map((g) => g.cle)).toEqual(['day:2026-03-04', 'day:2026-03-05', 'day:']);
  });

  it('gives the subtitle without the empty parts', () => {
    expect(rows.map((r) => poiRowSubtitle(r, ctx))).toEqual(['Debris · Confirmed · 4 Mar 10:00 · Falcon · Wrecks / North', 'Target · To review · 5 Mar 10:00 · Argo', 'Falcon · Wrecks']);
  });

  it('puts exported points in their folders, then in the list’s groups', () => {
    const filed = [point('w1', { folderId: 'f-w' }), point('w2', { folderId: 'f-w' }), point('u', { recordedAt: at(local(2026, 3, 5, 10)) })];
    const byId = new Map(filed.map((p) => [p.id, p]));
    const listGroups = groupPoiRows(readPoiRows([filed[2]], ctx).rows, 'day', ctx, options);
    expect(exportGroupsOf(['w1', 'u', 'w2'], byId, ctx, listGroups)).toEqual([
      { title: 'Wrecks', ids: ['w1', 'w2'] },
      { title: 'Day 2 · Thu 5 Mar', ids: ['u'] },
    ]);
    expect(exportGroupsOf(['u'], byId, ctx, [{ titre: '', ids: ['u'] }])).toEqual([{ title: 'Points of interest', ids: ['u'] }]);
  });
});

describe('the list’s prefs, toolbar and help', () => {
  it.each([
    ['nothing stored', null, { groupBy: 'day', sort: 'newest' }],
    ['unreadable', '{oops', { groupBy: 'day', sort: 'newest' }],
    ['folder shows as day', '{"groupBy":"folder","sort":"depth"}', { groupBy: 'day', sort: 'depth' }],
    ['outside the lists', '{"groupBy":"colour","sort":"size"}', { groupBy: 'day', sort: 'newest' }],
    ['kept', '{"groupBy":"status","sort":"name"}', { groupBy: 'status', sort: 'name' }],
  ])('%s', (_name, stored, prefs) => {
    if (stored === null) localStorage.removeItem(poiListPrefsKey('p1'));
    else localStorage.setItem(poiListPrefsKey('p1'), stored);
    expect(readPoiListPrefs('p1')).toEqual(prefs);
  });

  it('stores a chosen folder grouping as day', () => {
    expect(writePoiListPrefs('p2', { groupBy: 'folder', sort: 'oldest' })).toEqual({ groupBy: 'day', sort: 'oldest' });
    expect(JSON.parse(localStorage.getItem('velmora.site.poi.p2')!)).toEqual({ groupBy: 'day', sort: 'oldest' });
  });

  it.each([
    [{ outsideFolders: 8, types: 0, chips: false }, false],
    [{ outsideFolders: 9, types: 0, chips: false }, true],
    [{ outsideFolders: 0, types: 1, chips: false }, true],
    [{ outsideFolders: 0, types: 0, chips: true }, true],
  ])('toolbar %o', (input, shown) => {
    expect(showPoiToolbar(input)).toBe(shown);
  });

  it.each([
    [{ chips: true, groups: [{ ids: [] }], groupBy: 'day', types: 1 }, 'filtre'],
    [{ chips: true, groups: [{ ids: ['a'] }], groupBy: 'type', types: 0 }, 'types'],
    [{ chips: false, groups: [], groupBy: 'day', types: 0 }, null],
  ] as const)('help %o', (input, state) => {
    expect(poiHelpState(input)).toBe(state);
  });
});
