import { describe, expect, it, vi } from 'vitest';
import { nextPoiName, typeRenames, isAutoPoiName } from './poiNames';
import { addPoiTag, allTagsOf, changedTags } from './poiTags';
import { poiFromRow, type PoiRow } from './poiRecord';
import { poiDisplayColor, poiHeightAboveSeabed, setPoiAbsoluteDepth, setPoiOffset, setPoiOnTerrain } from './poiPlacement';

describe('automatic names', () => {
  it.each([
    ['POI names: 1-digit ignored, other codes ignored', ['POI 009', 'POI 010', 'POI 2', 'DEB-004'], null, 'POI 011'],
    ['grows past 999', ['POI 999'], null, 'POI 1000'],
    ['a code over its own names only', ['DEB-001', 'DEB-1000', 'WRK-050'], 'DEB', 'DEB-1001'],
    ['nothing matching starts at 1', ['Anchor chain', 'POI 12', 'POI 0012x'], null, 'POI 001'],
    ['a code with no name yet', ['POI 004'], 'WRK', 'WRK-001'],
  ])('%s', (_, names, code, expected) => {
    expect(nextPoiName(names, code)).toBe(expected);
  });

  it.each([
    ['POI 001', true], ['POI 1234', true], ['DEB-014', true], ['ABCD-001', true],
    ['POI 01', false], ['poi 001', false], ['D-001', false], ['ABCDE-001', false], ['DEB-01', false], [' POI 001', false],
  ])('%s is automatic: %s', (name, expected) => expect(isAutoPoiName(name)).toBe(expected));

  it('renames the automatic names to the new type in time order and leaves own names', () => {
    const types = new Map([['wrk', { code: 'WRK' }]]);
    const changed = [
      { id: 'b', name: 'POI 002', recordedAt: null, createdAt: '2026-01-02T00:00:00Z' },
      { id: 'a', name: 'DEB-004', recordedAt: '2026-01-01T00:00:00Z', createdAt: '2026-03-01T00:00:00Z' },
      { id: 'c', name: 'Anchor chain', recordedAt: null, createdAt: '2026-01-01T00:00:00Z' },
      { id: 'd', name: 'WRK-003', recordedAt: null, createdAt: '2026-01-01T00:00:00Z' },
    ];
    const all = [...changed, { name: 'WRK-007' }];
    expect(typeRenames(all, changed, 'wrk', types)).toEqual([
      { id: 'a', name: 'WRK-008' },
      { id: 'b', name: 'WRK-009' },
    ]);
    expect(typeRenames(all, changed, 'missing', types)).toEqual([]);
    expect(typeRenames(all, changed, null, types)).toEqual([
      { id: 'a', name: 'POI 003' },
      { id: 'd', name: 'POI 004' },
    ]);
  });
});

describe('tags', () => {
  it.each([
    ['a trailing space onto its lower-case twin', ['coral'], 'Coral ', [], null],
    ['empty after collapsing', ['coral'], '   ', [], null],
    ['a known tag keeps its written form', [], 'sea  star', ['Sea Star'], ['Sea Star']],
    ['accents compare away', ['Épave'], 'epave', [], null],
    ['a new tag is collapsed', ['coral'], ' red   algae ', [], ['coral', 'red algae']],
  ])('adding: %s', (_, tags, text, known, expected) => {
    expect(addPoiTag(tags, text, known)).toEqual(expected);
  });

  it.each([
    ['Coral added and coral removed at once', ['sand'], ['Coral'], ['coral'], ['sand']],
    ['the first written form wins', ['coral'], ['CORAL', 'Kelp', 'kelp'], [], ['coral', 'Kelp']],
    ['removing ignores case and accents', ['Épave', 'sand'], [], ['epave'], ['sand']],
  ])('bulk: %s', (_, tags, add, remove, expected) => {
    expect(changedTags(tags, add, remove)).toEqual(expected);
  });

  it('lists every tag once, first form met, sorted', () => {
    expect(allTagsOf([{ tags: ['kelp', 'Coral'] }, { tags: ['coral', 'Anchor'] }])).toEqual(['Anchor', 'Coral', 'kelp']);
  });

  it('answers again from the same tag lists, and reads a list that was replaced', () => {
    const kelp = ['kelp'];
    const points = [{ tags: kelp }, { tags: ['Anchor'] }];
    const first = allTagsOf(points);
    first.push('changed by a caller');
    expect(allTagsOf([{ tags: kelp }, points[1]])).toEqual(['Anchor', 'kelp']);
    expect(allTagsOf([{ tags: ['kelp', 'Sand'] }, points[1]])).toEqual(['Anchor', 'kelp', 'Sand']);
    expect(allTagsOf([points[1]])).toEqual(['Anchor']);
  });
});

const ROW: PoiRow = {
  id: 'p', project_id: 'j', name: 'POI 001', comment: null, latitude: 43, longitude: 5, elevation: -42, terrain_elevation: -40,
  vertical_mode: 'offset', vertical_offset: -2, source_dataset_id: 't', tags: '["a"]', color: '#A3ACB9', visible: 1,
  created_at: 'c', updated_at: 'u', folder_id: null, type_id: null, status: 'review', vehicle_id: null, recorded_at: null, origin: 'seabed',
};

describe('row mapping', () => {
  it.each([
    ['a known row', {}, { status: 'review', origin: 'seabed', tags: ['a'], color: '#A3ACB9', visible: true, comment: '' }],
    ['unknown status and origin', { status: 'accepted', origin: 'drone' }, { status: null, origin: null }],
    ['broken tags', { tags: '["a", 3, null, "b"' }, { tags: [] }],
    ['tags that are no list', { tags: '{"a":1}' }, { tags: [] }],
    ['non-text entries dropped', { tags: '["a", 3, {"b":1}, "c"]' }, { tags: ['a', 'c'] }],
    ['a colour that is no #rrggbb', { color: 'red;background:url(x)' }, { color: '#3b82f6' }],
    ['a short colour', { color: '#fff' }, { color: '#3b82f6' }],
    ['hidden', { visible: 0 }, { visible: false }],
  ])('%s', (_, over, expected) => {
    expect(poiFromRow({ ...ROW, ...over } as PoiRow)).toMatchObject(expected);
  });
});

describe('vertical placement', () => {
  const base = { elevation: -10, terrainElevation: -30, verticalMode: 'terrain' as const, verticalOffset: 0, updatedAt: 'old', extra: 1 };
  it.each([
    ['offset −2 over −40', setPoiOffset(base, -2, -40), { elevation: -42, terrainElevation: -40, verticalMode: 'offset', verticalOffset: -2 }],
    ['on the terrain', setPoiOnTerrain({ ...base, verticalMode: 'offset', verticalOffset: 3 }, -35), { elevation: -35, terrainElevation: -35, verticalMode: 'terrain', verticalOffset: 0 }],
    ['at a depth, seabed kept', setPoiAbsoluteDepth(base, 12), { elevation: -12, terrainElevation: -30, verticalMode: 'absolute', verticalOffset: 0 }],
  ])('%s', (_, moved, expected) => {
    expect(moved).toMatchObject({ ...expected, extra: 1 });
    expect(moved.updatedAt).not.toBe('old');
  });

  it('heights and colours', () => {
    expect(poiHeightAboveSeabed({ elevation: -42, terrainElevation: -40 })).toBe(-2);
    expect(poiHeightAboveSeabed({ elevation: -42, terrainElevation: null })).toBeNull();
    const types = new Map([['t', { color: '#e5484d' }]]);
    expect(poiDisplayColor({ typeId: 't', color: '#3b82f6' }, types)).toBe('#e5484d');
    expect(poiDisplayColor({ typeId: 'gone', color: '#3b82f6' }, types)).toBe('#3b82f6');
  });
});

describe('the target folder of new points', () => {
  it('is kept per project, cleared by none, and reads none from a storage that fails', async () => {
    const { getPoiTargetFolder, setPoiTargetFolder } = await import('./targetFolder');
    setPoiTargetFolder('p1', 'f1');
    expect([getPoiTargetFolder('p1'), getPoiTargetFolder('p2')]).toEqual(['f1', null]);
    expect(localStorage.getItem('velmora.poi.dossierCible.p1')).toBe('f1');
    setPoiTargetFolder('p1', null);
    expect(localStorage.getItem('velmora.poi.dossierCible.p1')).toBeNull();
    const failing = vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('SecurityError');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('QuotaExceededError');
    });
    expect(getPoiTargetFolder('p1')).toBeNull();
    expect(() => setPoiTargetFolder('p1', 'f2')).not.toThrow();
    failing.mockRestore();
    vi.restoreAllMocks();
  });
});
