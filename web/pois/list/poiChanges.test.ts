import { describe, expect, it } from 'vitest';
import type { PoiChange } from '../store/poiRecord';
import { applyPoiChange, poiChangeText, reversePoiChanges } from './poiChanges';
import { point } from '../testing';

const ctx = {
  foldersById: new Map([['f-w', { name: 'Wrecks' }]]),
  typesById: new Map([['t-deb', { label: 'Debris' }]]),
};

describe('the notice of a change', () => {
  it.each<[PoiChange, number, string]>([
    [{ folderId: null }, 3, 'Moved 3 points to Not filed'],
    [{ folderId: 'f-w' }, 1, 'Moved 1 point to Wrecks'],
    [{ folderId: 'gone' }, 2, 'Moved 2 points to a folder'],
    [{ typeId: null }, 2, 'Cleared the type of 2 points'],
    [{ typeId: 't-deb' }, 3, 'Set 3 points to Debris'],
    [{ typeId: 'gone' }, 3, 'Set 3 points to a type'],
    [{ status: null }, 2, 'Cleared the status of 2 points'],
    [{ status: 'confirmed' }, 2, 'Marked 2 points Confirmed'],
    [{ visible: true }, 4, 'Showed 4 points'],
    [{ visible: false }, 1, 'Hid 1 point'],
    [{ addTags: ['anchor', 'chain'] }, 2, 'Tagged 2 points “anchor”, “chain”'],
    [{ removeTags: ['anchor'] }, 2, 'Removed “anchor” from 2 points'],
    [{ typeId: null, status: null }, 2, 'Changed 2 points'],
    [{}, 2, 'Changed 2 points'],
  ])('%o', (change, n, text) => {
    expect(poiChangeText(n, change, ctx)).toBe(text);
  });
});

describe('undoing a change', () => {
  it('gives each point its own fields back, grouped by identical undo', () => {
    const before = [
      point('a', { folderId: 'f-w', typeId: 't-deb', status: 'review', tags: ['Anchor'] }),
      point('b', { folderId: null, typeId: null, tags: [] }),
      point('c', { folderId: null, typeId: null, tags: [] }),
    ];
    const change: PoiChange = { folderId: 'f-x', typeId: 't-tgt', addTags: ['anchor', 'chain'] };
    expect(reversePoiChanges(before, change)).toEqual([
      // The tag a point already had stays after the undo.
      { ids: ['a'], change: { folderId: 'f-w', typeId: 't-deb', removeTags: ['chain'] } },
      { ids: ['b', 'c'], change: { folderId: null, typeId: null, removeTags: ['anchor', 'chain'] } },
    ]);
    const after = before.map((p) => applyPoiChange(p, change));
    expect(after.map((p) => p.tags)).toEqual([['Anchor', 'chain'], ['anchor', 'chain'], ['anchor', 'chain']]);
    const undo = new Map(reversePoiChanges(before, change).flatMap((group) => group.ids.map((id) => [id, group.change] as const)));
    expect(after.map((p) => applyPoiChange(p, undo.get(p.id)!).tags)).toEqual([['Anchor'], [], []]);
  });

  it('adds back the removed tags in the point’s own form, and visibility and status', () => {
    const before = [point('a', { tags: ['Épave', 'x'], visible: false, status: null }), point('b', { tags: ['x'], visible: false, status: null })];
    expect(reversePoiChanges(before, { removeTags: ['epave'], visible: true, status: 'dismissed' })).toEqual([
      { ids: ['a'], change: { status: null, visible: false, addTags: ['Épave'] } },
      { ids: ['b'], change: { status: null, visible: false } },
    ]);
  });
});
