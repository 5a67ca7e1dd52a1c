import { describe, expect, it } from 'vitest';
import { nextFolderName, orderSiteFolders } from './folderOrder';
import { folder } from './testing/folder';

describe('orderSiteFolders', () => {
  it('puts each top folder before its children, self-parented and orphaned folders on top, a grandchild last', () => {
    const folders = [
      folder('grandchild', 'child', 0, 'Grandchild'),
      folder('child', 'top2', 5, 'Child'),
      folder('top2', null, 2, 'Zone 10'),
      folder('top1', null, 2, 'Zone 9'),
      folder('self', 'self', 1, 'Self'),
      folder('orphan', 'missing', 3, 'Orphan'),
      folder('child0', 'top2', 1, 'Child 0'),
    ];
    expect(orderSiteFolders(folders).map((f) => f.id)).toEqual(['self', 'top1', 'top2', 'child0', 'child', 'orphan', 'grandchild']);
  });
});

describe('nextFolderName', () => {
  it.each([
    { names: [], want: 'New folder' },
    { names: ['Wrecks'], want: 'New folder' },
    { names: ['New folder'], want: 'New folder 2' },
    { names: ['new  FOLDER'], want: 'New folder 2' },
    { names: ['Néw folder'], want: 'New folder 2' },
    { names: ['New folder', ' new folder 2 '], want: 'New folder 3' },
    { names: ['New folder 2'], want: 'New folder' },
  ])('among $names → $want', ({ names, want }) => {
    expect(nextFolderName(names.map((name, i) => folder(`f${i}`, null, i, name)), null)).toBe(want);
  });

  it('counts only the folders under the same parent', () => {
    const folders = [folder('top'), folder('sub', 'top', 0, 'New folder'), folder('other', null, 1, 'Other')];
    expect(nextFolderName(folders, null)).toBe('New folder');
    expect(nextFolderName(folders, 'top')).toBe('New folder 2');
    expect(nextFolderName(folders, 'other')).toBe('New folder');
  });
});
