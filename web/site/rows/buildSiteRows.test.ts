import { describe, expect, it } from 'vitest';
import { measurementLabel, type Measurement } from '../../terrain';
import type { SiteFolder } from '../folders/types';
import { siteMeasurementLabel } from '../kinds/measurementEntry';
import type { SiteKindProps, SiteTerrainRecord } from '../kinds/siteKindProps';
import { buildSiteItems, siteItemCount, type ContexteStatus } from './buildSiteItems';
import { buildSiteRows, searchWords, type SiteRowsInput } from './buildSiteRows';
import type { SitePoiFamily } from './poiFamily';
import type { SiteItem, SiteRow } from './types';

const folder = (id: string, name: string, parentId: string | null = null, sortOrder = 0): SiteFolder => ({
  id,
  projectId: 'p',
  family: 'site',
  parentId,
  name,
  sortOrder,
  createdAt: '',
  updatedAt: '',
});

const terrain = (id: string, visible = true): SiteTerrainRecord => ({
  id,
  name: `Terrain ${id}`,
  visible,
  mesh: { resolutionMeters: 2, pointCount: 12345 },
});

function measurement(id: string, type: Measurement['type'] = 'distance', createdAt = id): Measurement {
  return { id, type, createdAt, layerId: 't1', visible: true, points: [], result: { horizontalMeters: 12 } } as unknown as Measurement;
}

const toggle = () => {};

interface Case {
  kinds?: SiteKindProps;
  folders?: SiteFolder[];
  filing?: [string, string][];
  search?: string;
  replis?: Record<string, boolean>;
  vides?: boolean;
  contexte?: ContexteStatus;
  pois?: SitePoiFamily;
  poiItems?: SiteItem[];
  outils?: boolean;
  drag?: SiteRowsInput['glisse'];
}

function build(c: Case) {
  const items = buildSiteItems({ kinds: c.kinds ?? {}, contexte: c.contexte, onContexteVisible: toggle });
  if (c.poiItems) (items.parKind as Map<string, SiteItem[]>).set('poi', c.poiItems);
  return buildSiteRows({
    projet: 'p',
    dossiers: c.folders ?? [],
    filing: new Map(c.filing ?? []),
    items,
    pois: c.pois ?? null,
    outilsPois: c.outils,
    mots: searchWords(c.search ?? ''),
    replis: c.replis ?? {},
    defauts: new Map(),
    dossiersVides: c.vides ?? true,
    glisse: c.drag ?? null,
  });
}

const shape = (rows: readonly SiteRow[]) =>
  rows.map((row) => `${'  '.repeat(row.niveau)}${row.cle}${'ouvert' in row ? (row.ouvert ? ' +' : ' -') : ''}`);

const terrains = (n: number, from = 0) => Array.from({ length: n }, (_, i) => terrain(`t${i + from}`));
const filedIn = (folderId: string, ids: string[]): [string, string][] => ids.map((id) => [`terrain:${id}`, folderId]);

describe('buildSiteRows', () => {
  it('opens a folder of 8 items and closes one of 9; the stored state wins on the next build', () => {
    const all = terrains(17);
    const base: Case = {
      kinds: { terrain: { records: all, toggle } },
      folders: [folder('a', 'Eight', null, 1), folder('b', 'Nine', null, 2)],
      filing: [...filedIn('a', all.slice(0, 8).map((t) => t.id)), ...filedIn('b', all.slice(8).map((t) => t.id))],
    };
    const first = build(base);
    const header = (key: string, model = first) => model.rows[model.indexOf(key)] as SiteRow & { ouvert: boolean };
    expect([header('dossier:a').ouvert, header('dossier:b').ouvert]).toEqual([true, false]);
    // The 9 terrains of "Nine" stand under a closed sub-header once it is opened.
    const opened = build({ ...base, replis: { 'dossier/b': false } });
    expect(header('dossier:b', opened).ouvert).toBe(true);
    const sub = header('sorte:b:terrain', opened);
    expect([sub.ouvert, opened.comptes.get('sorte:b:terrain'), opened.titres.get('sorte:b:terrain')]).toEqual([false, { n: 9 }, 'Terrains']);
    // 8 are listed straight under their folder.
    expect(opened.rows.filter((row) => row.sorte === 'element' && row.conteneur?.sorte === 'dossier' && row.conteneur.id === 'a').map((r) => r.niveau)).toEqual(Array(8).fill(1));
    expect(build({ ...base, replis: { 'dossier/a': true } }).rows[1].cle).not.toBe('terrain:t0');
  });

  it('keeps a default once computed, so a shrinking folder does not reopen', () => {
    const defauts = new Map<string, boolean>();
    const run = (n: number) =>
      buildSiteRows({
        projet: 'p',
        dossiers: [folder('a', 'A')],
        filing: new Map(filedIn('a', terrains(n).map((t) => t.id))),
        items: buildSiteItems({ kinds: { terrain: { records: terrains(n) } } }),
        mots: [],
        replis: {},
        defauts,
        dossiersVides: true,
      });
    // Met empty while the records load, it takes its default once it holds something.
    expect((run(0).rows[0] as { ouvert: boolean }).ouvert).toBe(true);
    expect((run(9).rows[0] as { ouvert: boolean }).ouvert).toBe(false);
    expect((run(3).rows[0] as { ouvert: boolean }).ouvert).toBe(false);
  });

  it.each([
    ['a matching folder shows all its items', 'reef', ['dossier:a +', '  terrain:t0', '  terrain:t1']],
    ['a matching item keeps its folder, counted of the total', 'terrain t1', ['dossier:a +', '  terrain:t1']],
    ['a folder with no match and another name disappears', 'zzz', []],
  ])('with a search, %s', (_name, search, expected) => {
    const model = build({
      kinds: { terrain: { records: terrains(4), toggle } },
      folders: [folder('a', 'Reef north', null, 1), folder('b', 'Wreck', null, 2)],
      filing: [...filedIn('a', ['t0', 't1']), ...filedIn('b', ['t2', 't3'])],
      search,
    });
    expect(shape(model.rows)).toEqual(expected);
    if (search === 'terrain t1') expect(model.comptes.get('dossier:a')).toEqual({ n: 1, of: 2 });
  });

  it('filters points by the chips alone in a matching folder, by text and chips elsewhere', () => {
    const poiItems = ['p1', 'p2', 'p3'].map((id) => ({ ...terrainItem(id), cle: `poi:${id}`, ref: { kind: 'poi' as const, id }, sel: { type: 'poi', id } }));
    const model = build({
      folders: [folder('a', 'Survey lines', null, 1), folder('b', 'Other', null, 2)],
      filing: [['poi:p1', 'a'], ['poi:p2', 'a'], ['poi:p3', 'b']],
      poiItems,
      pois: poiFamily(['p1', 'p2', 'p3'], { retenus: new Set(['p3']), retenusPastilles: new Set(['p1']) }),
      search: 'survey',
    });
    // p2 fails the chips in the matching folder; p3 passes text and chips in the other.
    expect(shape(model.rows)).toEqual(['dossier:a +', '  poi:p1', 'espace:0', 'dossier:b +', '  poi:p3']);
  });

  it.each([
    ['shown by default', { vides: true }, ['dossier:e +', '  aide:dossier:e']],
    ['hidden when empty folders are hidden', { vides: false }, []],
    ['shown while something is dragged', { vides: false, drag: { kinds: new Set(['terrain'] as const) } }, ['dossier:e +', '  aide:dossier:e', 'espace:0', 'famille:terrains +', '  aide:famille:terrains']],
  ] as const)('an empty folder is %s', (_name, c, expected) => {
    expect(shape(build({ folders: [folder('e', 'Empty')], ...c }).rows)).toEqual(expected);
  });

  it.each([
    ['idle', ['famille:terrains +', '  terrain:t0'], 1],
    ['downloading', ['famille:terrains +', '  terrain:t0', '  contexte'], 2],
    ['error', ['famille:terrains +', '  terrain:t0', '  contexte'], 2],
  ] as const)('the seabed row while %s', (status, expected, count) => {
    const model = build({ kinds: { terrain: { records: [terrain('t0')], toggle } }, contexte: status });
    expect(shape(model.rows)).toEqual(expected);
    expect(model.comptes.get('famille:terrains')).toEqual({ n: count });
    expect(siteItemCount({ kinds: { terrain: { records: [terrain('t0')] } }, contexte: status })).toBe(count);
  });

  it('lists a filed point in its folder only; with none unfiled the family shows only while points are dragged', () => {
    const poiItems = [{ ...terrainItem('p1'), cle: 'poi:p1', ref: { kind: 'poi' as const, id: 'p1' } }];
    const c: Case = { folders: [folder('a', 'A')], filing: [['poi:p1', 'a']], poiItems, pois: poiFamily(['p1']) };
    expect(shape(build(c).rows)).toEqual(['dossier:a +', '  poi:p1']);
    expect(shape(build({ ...c, drag: { kinds: new Set(['poi'] as const) } }).rows)).toContain('famille:pois +');
  });

  it('places a mixed list: rows 32 px, 2 px apart, both spacers, the strip with and without chips', () => {
    const poiItems = [{ ...terrainItem('p1'), cle: 'poi:p1', ref: { kind: 'poi' as const, id: 'p1' } }];
    const c: Case = {
      kinds: { terrain: { records: terrains(2), toggle } },
      folders: [folder('a', 'A', null, 1), folder('b', 'B', null, 2)],
      filing: filedIn('a', ['t0']),
      poiItems,
      pois: poiFamily(['p1']),
      outils: true,
    };
    const model = build(c);
    expect(shape(model.rows)).toEqual(['dossier:a +', '  terrain:t0', 'espace:0', 'dossier:b +', '  aide:dossier:b', 'espace:1', 'famille:terrains +', '  terrain:t1', 'espace:2', 'famille:pois +', '  pois-outils', '  poi:p1']);
    expect(Array.from(model.positions)).toEqual([0, 34, 68, 76, 110, 144, 160, 194, 228, 236, 270, 304, 338]);
    expect(model.hauteur).toBe(336);
    const chips = build({ ...c, pois: poiFamily(['p1'], { pastilles: true, hauteurOutils: 62, retenus: new Set(['p1']) }) });
    expect(chips.positions[chips.indexOf('poi:p1')] - chips.positions[chips.indexOf('pois-outils')]).toBe(64);
    expect(build({ ...c, outils: false }).indexOf('pois-outils')).toBe(-1);
  });

  it('counts sets, "<n> of <total>" and eye tallies', () => {
    const records = [terrain('t0'), terrain('t1', false), terrain('t2')];
    const model = build({ kinds: { terrain: { records, toggle } }, search: 'terrain' });
    const at = (key: string) => model.indexOf(key);
    expect([model.tailleEnsemble[at('terrain:t1')], model.positionEnsemble[at('terrain:t1')]]).toEqual([3, 2]);
    expect(model.yeux.get('famille:terrains')).toEqual({ shown: 2, hidden: 1 });
    const narrowed = build({ kinds: { terrain: { records, toggle } }, search: 't2' });
    expect(narrowed.comptes.get('famille:terrains')).toEqual({ n: 1, of: 3 });
    expect(narrowed.clesElements).toEqual(['terrain:t2']);
  });

  it('answers where an item is: the paths to open, the headers above, its rank', () => {
    const all = terrains(10);
    const model = build({
      kinds: { terrain: { records: all, toggle } },
      folders: [folder('a', 'A'), folder('s', 'Sub', 'a')],
      filing: [...filedIn('s', all.slice(0, 9).map((t) => t.id)), ...filedIn('a', ['t9'])],
    });
    expect(model.cheminsPour('terrain:t3')).toEqual(['dossier/a', 'dossier/s', 'dossier/s/terrain']);
    expect(model.entetesAuDessus('terrain:t9')).toEqual(['dossier:a']);
    expect(model.rang('terrain:t0')).toBeLessThan(model.rang('terrain:t9'));
    expect(model.refsSous('dossier:a', false)).toHaveLength(10);
    expect(model.chemins).toContain('dossier/s/terrain');
  });
});

describe('measurement labels', () => {
  it('numbers each type as the label function does', () => {
    const all = [
      measurement('m1', 'distance', '2026-03-02'),
      measurement('m2', 'area', '2026-01-01'),
      measurement('m3', 'distance', '2026-01-05'),
      measurement('m4', 'distance', '2026-01-05'),
      measurement('m5', 'area', '2025-12-31'),
      measurement('m6', 'profile', '2026-02-02'),
    ];
    expect(all.map((m) => siteMeasurementLabel(m, all))).toEqual(all.map((m) => measurementLabel(m, all)));
    const stranger = measurement('x', 'area');
    expect(siteMeasurementLabel(stranger, all)).toBe(measurementLabel(stranger, all));
  });
});

function terrainItem(id: string): SiteItem {
  return buildSiteItems({ kinds: { terrain: { records: [terrain(id)], toggle } } }).parKind.get('terrain')![0];
}

function poiFamily(ids: string[], over: Partial<SitePoiFamily> = {}): SitePoiFamily {
  return {
    tous: ids.map((id) => ({ id })),
    groupes: [{ cle: 'tous', titre: 'All', ids, caches: 0, niveau: 0 }],
    groupBy: null,
    retenus: new Set(ids),
    retenusPastilles: new Set(ids),
    lentille: false,
    pastilles: false,
    hauteurOutils: 32,
    aide: null,
    ...over,
  };
}
