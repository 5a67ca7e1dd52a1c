import { describe, expect, it } from 'vitest';
import { effectiveParent, readSiteFolder } from './folderRecord';
import { folder } from './testing/folder';

describe('a folder record', () => {
  it.each([
    { family: 'site', name: 'Wrecks', want: { family: 'site', name: 'Wrecks' } },
    { family: 'pois', name: '  North \t wall  ', want: { family: 'pois', name: 'North wall' } },
    { family: 'SITE', name: '   ', want: { family: 'pois', name: 'New folder' } },
    { family: null, name: null, want: { family: 'pois', name: 'New folder' } },
  ])('reads family $family and name "$name"', ({ family, name, want }) => {
    const read = readSiteFolder({ id: 'a', project_id: 'p', family, parent_id: 7, name, sort_order: 'x', created_at: 'c', updated_at: 'u' });
    expect(read).toEqual({ id: 'a', projectId: 'p', parentId: null, sortOrder: 0, createdAt: 'c', updatedAt: 'u', ...want });
  });

  it.each([
    { parentId: null, want: null },
    { parentId: 'a', want: null },
    { parentId: 'gone', want: null },
    { parentId: 'b', want: 'b' },
  ])('parent $parentId is effectively $want', ({ parentId, want }) => {
    const folders = [folder('a', parentId), folder('b')];
    expect(effectiveParent(folders[0], folders)).toBe(want);
  });
});
