import { describe, expect, it } from 'vitest';
import { planUngroup, snapshotFolderTree } from './folderTree';
import { folder } from './testing/folder';

describe('snapshotFolderTree', () => {
  const folders = [folder('t'), folder('s', 't'), folder('u', 't', 1), folder('other', null, 1), folder('o2', 'other')];
  const filing = new Map([
    ['poi:p1', 't'],
    ['terrain:d1', 's'],
    ['trace:x', 's'],
    ['measurement:m1', 'other'],
  ]);

  it('takes the folder first, then its subfolders, and the members filed in any of them', () => {
    const snapshot = snapshotFolderTree('t', folders, filing);
    expect(snapshot.folders.map((f) => f.id)).toEqual(['t', 's', 'u']);
    expect(snapshot.members).toEqual([
      { ref: { kind: 'poi', id: 'p1' }, folderId: 't' },
      { ref: { kind: 'terrain', id: 'd1' }, folderId: 's' },
    ]);
    expect(snapshot.folders[0]).not.toBe(folders[0]);
  });

  it('is empty for a folder that is gone', () => {
    expect(snapshotFolderTree('gone', folders, filing)).toEqual({ folders: [], members: [] });
  });
});

describe('planUngroup', () => {
  const filing = new Map([
    ['poi:p1', 'f'],
    ['terrain:t1', 's1'],
    ['measurement:m1', 'a'],
  ]);

  it('spreads the subfolders between the neighbours when there is room, members to the parent', () => {
    const folders = [folder('a', null, 1), folder('f', null, 2), folder('b', null, 3), folder('s2', 'f', 2, 'S2'), folder('s1', 'f', 1, 'S1')];
    const plan = planUngroup('f', folders, filing);
    expect(plan.members).toEqual([{ ref: { kind: 'poi', id: 'p1' }, folderId: null }]);
    expect(plan.subfolders.map((s) => s.id)).toEqual(['s1', 's2']);
    expect(plan.subfolders[0].sortOrder).toBeCloseTo(1 + 2 / 3, 12);
    expect(plan.subfolders[1].sortOrder).toBeCloseTo(1 + 4 / 3, 12);
    expect(plan.subfolders.every((s) => s.parentId === null)).toBe(true);
    expect(plan.renumbering).toEqual([]);
  });

  it('numbers on from the folder and pushes the later siblings up when there is no room', () => {
    const folders = [
      folder('a', null, 1),
      folder('f', null, 1.0000001),
      folder('b', null, 1.0000002),
      folder('c', null, 10, 'C'),
      folder('d', null, 10, 'D'),
      folder('s1', 'f', 0),
      folder('s2', 'f', 5),
    ];
    const plan = planUngroup('f', folders, filing);
    expect(plan.subfolders).toEqual([
      { id: 's1', parentId: null, sortOrder: 2 },
      { id: 's2', parentId: null, sortOrder: 3 },
    ]);
    expect(plan.renumbering).toEqual([
      { id: 'b', sortOrder: 4 },
      { id: 'd', sortOrder: 11 },
    ]);
  });

  it('hands a subfolder’s members to its parent and uses the room after the last sibling', () => {
    const folders = [folder('top'), folder('x', 'top', 1), folder('f', 'top', 4)];
    const plan = planUngroup('f', folders, new Map([['model:m', 'f']]));
    expect(plan).toEqual({ members: [{ ref: { kind: 'model', id: 'm' }, folderId: 'top' }], subfolders: [], renumbering: [] });
  });
});
