import { describe, expect, it } from 'vitest';
import { backPlaceParent, canNestFolder, checkFolderPlacement, placeAmongSiblings } from './placement';
import { folder } from './testing/folder';

const s = (id: string, sortOrder: number) => ({ id, sortOrder });

describe('placeAmongSiblings', () => {
  it.each([
    { name: 'an empty level', siblings: [], before: null, want: 1, renumbering: [] },
    { name: 'first above 1 and 2', siblings: [s('a', 1), s('b', 2)], before: 'a', want: 0, renumbering: [] },
    { name: 'last under −3 and −1', siblings: [s('a', -3), s('b', -1)], before: null, want: 0, renumbering: [] },
    { name: 'between 1 and 2', siblings: [s('a', 1), s('b', 2)], before: 'b', want: 1.5, renumbering: [] },
    { name: 'an unknown before id goes last', siblings: [s('a', 1), s('b', 2)], before: 'gone', want: 3, renumbering: [] },
    {
      name: 'between 1 and 1.0000005, the level renumbered whole',
      siblings: [s('a', 1), s('b', 1.0000005), s('c', 1.5)],
      before: 'b',
      want: 2,
      renumbering: [s('b', 3), s('c', 4)],
    },
    {
      name: 'before itself, it stays before its next sibling',
      siblings: [s('a', 1), s('x', 2), s('b', 3)],
      before: 'x',
      want: 2,
      renumbering: [],
    },
    {
      name: 'before itself as the last one, it stays last',
      siblings: [s('a', 1), s('x', 2)],
      before: 'x',
      want: 2,
      renumbering: [],
    },
    {
      // 1, 2, 4 would put a (before x) above x's own 0.6: the level is numbered around 0.6 instead.
      name: 'renumbered around the moved folder when the plain numbers would pass it',
      siblings: [s('a', 0.5), s('x', 0.6), s('b', 0.7), s('c', 0.7000005)],
      before: 'c',
      want: 1.5,
      renumbering: [s('a', 0), s('b', 1), s('c', 2)],
    },
    {
      name: 'renumbered plainly when those numbers keep the moved folder in place',
      siblings: [s('a', 0.5), s('b', 0.5000001), s('x', 7)],
      before: 'b',
      want: 2,
      renumbering: [s('a', 1), s('b', 3)],
    },
  ])('$name', ({ siblings, before, want, renumbering }) => {
    const placed = placeAmongSiblings(siblings, before, 'x');
    expect(placed.sortOrder).toBe(want);
    expect(placed.renumbering).toEqual(renumbering);
  });

  it('keeps the given order of siblings that tie', () => {
    expect(placeAmongSiblings([s('b', 1), s('a', 1), s('c', 1)], 'a', 'x')).toEqual({
      sortOrder: 2,
      renumbering: [s('a', 3), s('c', 4)],
    });
  });
});

describe('checkFolderPlacement', () => {
  const folders = [
    folder('top'),
    folder('sub', 'top'),
    folder('other', null, 1),
    folder('otherSub', 'other'),
    folder('loopA', 'loopB'),
    folder('loopB', 'loopA'),
    folder('self', 'self', 2),
  ];
  it.each([
    { folder: 'gone', parent: null, want: 'This folder no longer exists.' },
    { folder: 'top', parent: null, want: null },
    { folder: 'sub', parent: null, want: null },
    { folder: 'top', parent: 'top', want: "A folder can't go inside itself" },
    { folder: 'top', parent: 'gone', want: 'This folder no longer exists.' },
    { folder: 'top', parent: 'sub', want: "A folder can't go inside itself" },
    { folder: 'top', parent: 'other', want: 'Folders go two levels deep' },
    { folder: 'sub', parent: 'otherSub', want: 'Folders go two levels deep' },
    { folder: 'sub', parent: 'other', want: null },
    { folder: 'self', parent: 'other', want: null },
    { folder: 'loopA', parent: 'loopB', want: "A folder can't go inside itself" },
    { folder: 'top', parent: 'loopA', want: 'Folders go two levels deep' },
  ])('$folder under $parent', ({ folder: id, parent, want }) => {
    expect(checkFolderPlacement(id, parent, folders)).toBe(want);
  });
});

describe('canNestFolder', () => {
  const folders = [folder('top'), folder('sub', 'top'), folder('leaf', null, 1), folder('other', null, 2), folder('self', 'self', 3)];
  it.each([
    { folder: 'leaf', target: 'other', want: true },
    { folder: 'self', target: 'other', want: true },
    { folder: 'leaf', target: 'leaf', want: false },
    { folder: 'leaf', target: 'gone', want: false },
    { folder: 'leaf', target: 'sub', want: false },
    { folder: 'sub', target: 'top', want: false },
    { folder: 'top', target: 'other', want: false },
    { folder: 'sub', target: 'other', want: true },
  ])('$folder into $target: $want', ({ folder: id, target, want }) => {
    expect(canNestFolder(id, target, folders)).toBe(want);
  });
});

describe('backPlaceParent', () => {
  // b was under a; where an undo may put it back now.
  it.each([
    { name: 'the old parent still at the top', folders: [folder('a'), folder('b')], parent: 'a', want: 'a' },
    { name: 'the old parent nested since', folders: [folder('c'), folder('a', 'c'), folder('b')], parent: 'a', want: null },
    { name: 'the old parent gone', folders: [folder('b')], parent: 'a', want: null },
    { name: 'the folder holding a subfolder now', folders: [folder('a'), folder('b'), folder('s', 'b')], parent: 'a', want: null },
    { name: 'no old parent', folders: [folder('a'), folder('b')], parent: null, want: null },
  ])('$name → $want', ({ folders, parent, want }) => {
    expect(backPlaceParent('b', parent, folders)).toBe(want);
  });
});
