import { describe, expect, it } from 'vitest';
import type { SiteFolder } from '../folders/types';
import { folderLift, folderNest, folderStep } from './folderSteps';

const f = (id: string, parentId: string | null = null): SiteFolder => ({ id, projectId: 'p', family: 'site', parentId, name: id, sortOrder: 0, createdAt: '', updatedAt: '' });
// a (with a1), b, c (with c1)
const folders = [f('a'), f('a1', 'a'), f('b'), f('c'), f('c1', 'c')];

describe('folder moves from the keyboard', () => {
  it.each<[string, unknown, unknown]>([
    ['up before the previous sibling', folderStep(folders, 'c', -1), { parentId: null, beforeId: 'b' }],
    ['up when first', folderStep(folders, 'a', -1), null],
    ['down after the next sibling', folderStep(folders, 'a', 1), { parentId: null, beforeId: 'c' }],
    ['down to last', folderStep(folders, 'b', 1), { parentId: null, beforeId: null }],
    ['down when last', folderStep(folders, 'c', 1), null],
    ['nest into the top folder above', folderNest(folders, 'b'), { parentId: 'a', beforeId: null }],
    ['a folder with subfolders does not nest', folderNest(folders, 'c'), null],
    ['the first top folder does not nest', folderNest(folders, 'a'), null],
    ['lift right after the parent', folderLift(folders, 'a1'), { parentId: null, beforeId: 'b' }],
    ['lift after the last parent', folderLift(folders, 'c1'), { parentId: null, beforeId: null }],
    ['a top folder does not lift', folderLift(folders, 'b'), null],
  ])('%s', (_name, got, expected) => {
    expect(got).toEqual(expected);
  });
});
