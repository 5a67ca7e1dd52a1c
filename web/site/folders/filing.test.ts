import { describe, expect, it } from 'vitest';
import { buildSiteFiling, expandDiveRefs } from './filing';
import { folder } from './testing/folder';

const dives = [
  { id: 't1', traces: [{ id: 't1' }, { id: 't2' }, { id: 't3' }] },
  { id: 'u1', traces: [{ id: 'u1' }] },
];

describe('buildSiteFiling', () => {
  it('shows a dive in the folder of its first filed track and ignores stale folders, kinds and tracks', () => {
    const filing = buildSiteFiling({
      folders: [folder('A'), folder('B')],
      pois: [
        { id: 'p1', folderId: 'A' },
        { id: 'p2', folderId: 'gone' },
        { id: 'p3', folderId: null },
      ],
      placements: [
        { kind: 'plongee', id: 't3', folderId: 'A' },
        { kind: 'plongee', id: 't2', folderId: 'B' },
        { kind: 'plongee', id: 't1', folderId: 'gone' },
        { kind: 'plongee', id: 'lonely', folderId: 'A' },
        { kind: 'plongee', id: 'u1', folderId: null },
        { kind: 'terrain', id: 'd1', folderId: 'B' },
        { kind: 'imagery', id: 'i1', folderId: 'gone' },
        { kind: 'poi', id: 'p9', folderId: 'A' },
        { kind: 'trace', id: 'x', folderId: 'A' },
      ],
      dives,
    });
    expect(Object.fromEntries(filing)).toEqual({ 'poi:p1': 'A', 'plongee:t1': 'B', 'terrain:d1': 'B' });
  });
});

describe('expandDiveRefs', () => {
  it.each([
    { name: 'a dive by its id', refs: [{ kind: 'plongee', id: 't1' }], want: ['plongee:t1', 'plongee:t2', 'plongee:t3'] },
    { name: 'a dive by a later track', refs: [{ kind: 'plongee', id: 't3' }], want: ['plongee:t1', 'plongee:t2', 'plongee:t3'] },
    { name: 'a track in no dive stays', refs: [{ kind: 'plongee', id: 'lonely' }], want: ['plongee:lonely'] },
    { name: 'other kinds stay, unknown ones go', refs: [{ kind: 'ctd', id: 'c' }, { kind: 'trace', id: 'x' }], want: ['ctd:c'] },
  ])('$name', ({ refs, want }) => {
    expect(expandDiveRefs(refs, dives).map((r) => `${r.kind}:${r.id}`)).toEqual(want);
  });

  it('leaves a dive without tracks as it is', () => {
    expect(expandDiveRefs([{ kind: 'plongee', id: 'e' }], [{ id: 'e', traces: [] }])).toEqual([{ kind: 'plongee', id: 'e' }]);
  });
});
