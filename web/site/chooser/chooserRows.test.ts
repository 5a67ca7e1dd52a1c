import { describe, expect, it } from 'vitest';
import type { SiteFolder } from '../folders/types';
import { chooserRows, chooserTitle, firstEnabled, type ChooserRow } from './chooserRows';

const f = (id: string, name: string, parentId: string | null = null): SiteFolder => ({ id, projectId: 'p', family: 'site', parentId, name, sortOrder: 0, createdAt: '', updatedAt: '' });
// Survey (with North), Wrecks, Pipes (with Old)
const folders = [f('s', 'Survey'), f('n', 'North', 's'), f('w', 'Wrecks'), f('p', 'Pipes'), f('o', 'Old', 'p')];
const shown = (rows: ChooserRow[]) => rows.map((r) => `${r.indent ? '  ' : ''}${r.label}${r.current ? ' *' : ''}${r.reason ? ` (${r.reason})` : ''}`);
const t1 = { kind: 'terrain' as const, id: 't1' };
const m1 = { kind: 'measurement' as const, id: 'm1' };

describe('the folder chooser', () => {
  it.each<[string, Parameters<typeof chooserRows>, string[]]>([
    ['a top folder', [{ sorte: 'dossier', id: 'w' }, folders, new Map(), ''], ['Top level * (Already here)', 'Survey', 'Pipes']],
    ['a folder with subfolders', [{ sorte: 'dossier', id: 's' }, folders, new Map(), ''], ['Top level * (Already here)', 'Wrecks (Folders go two levels deep)', 'Pipes (Folders go two levels deep)']],
    ['a subfolder', [{ sorte: 'dossier', id: 'n' }, folders, new Map(), ''], ['Top level', 'Survey * (Already here)', 'Wrecks', 'Pipes']],
    ['a folder, searching for nothing there', [{ sorte: 'dossier', id: 'n' }, folders, new Map(), 'reef'], ['New folder “reef”']],
    ['items none of them filed', [{ sorte: 'elements', refs: [t1, m1] }, folders, new Map(), ''], ['Survey', '  North', 'Wrecks', 'Pipes', '  Old', 'New folder…']],
    ['items all in one folder', [{ sorte: 'elements', refs: [t1, m1] }, folders, new Map([['terrain:t1', 'n'], ['measurement:m1', 'n']]), ''], ['Not in a folder', 'Survey', '  North * (Already here)', 'Wrecks', 'Pipes', '  Old', 'New folder…']],
    ['items, searching', [{ sorte: 'elements', refs: [t1] }, folders, new Map(), 'ol'], ['Pipes › Old', 'New folder…']],
    ['items, searching for nothing there', [{ sorte: 'elements', refs: [t1] }, folders, new Map(), ' Reef '], ['New folder “Reef”', 'New folder…']],
  ])('%s', (_name, args, expected) => {
    expect(shown(chooserRows(...args))).toEqual(expected);
  });

  it('titles the chooser and takes the first enabled row', () => {
    expect(chooserTitle({ sorte: 'dossier', id: 'w' }, folders)).toBe('Move Wrecks to');
    expect(chooserTitle({ sorte: 'elements', refs: [t1, { kind: 'terrain', id: 't2' }] }, folders)).toBe('Move 2 terrains to');
    expect(firstEnabled(chooserRows({ sorte: 'dossier', id: 'w' }, folders, new Map(), ''))?.label).toBe('Survey');
  });
});
