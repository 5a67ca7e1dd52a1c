import { describe, expect, it } from 'vitest';
import { folderMenuEntries, itemMenuEntries, itemMenuTitle, type MenuEntries } from './menuEntries';

const run = () => {};
const labels = (entries: MenuEntries) => entries.map((entry) => ('separator' in entry ? '—' : entry.reason ? `${entry.label} (${entry.reason})` : entry.label));
const t1 = { kind: 'terrain' as const, id: 't1' };
const t2 = { kind: 'terrain' as const, id: 't2' };
const dive = { kind: 'plongee' as const, id: 'd' };

describe('row menus', () => {
  it.each<[string, Parameters<typeof itemMenuEntries>[0], string[]]>([
    ['one terrain with every action', { name: 'North', refs: [t1], special: false, allHidden: false, goTo: run, rename: run, folderWith: run, setVisible: run, remove: run }, ['Go to', 'Rename', '—', 'New folder with item', '—', 'Hide', '—', 'Delete…']],
    ['two hidden terrains', { name: 'North', refs: [t1, t2], special: false, allHidden: true, frame: run, rename: run, moveTo: run, folderWith: run, setVisible: run, remove: run }, ['Frame all', '—', 'Move 2 terrains to…', 'New folder with 2 terrains', '—', 'Show', '—', 'Delete 2 terrains…']],
    ['a dive: no eye, no delete', { name: 'Dive 1', refs: [dive], special: false, allHidden: false, goTo: run, setVisible: run, remove: run }, ['Go to']],
    ['the seabed row', { name: 'Seabed', refs: [], special: true, allHidden: true, goTo: run, rename: run, setVisible: run, remove: run }, ['Go to', '—', 'Show']],
    ['no handlers leave no separators', { name: null, refs: [t1], special: false, allHidden: null }, []],
  ])('item menu: %s', (_name, input, expected) => {
    expect(labels(itemMenuEntries(input))).toEqual(expected);
  });

  it('titles the item menu', () => {
    expect([itemMenuTitle({ name: 'North', refs: [t1] }), itemMenuTitle({ name: 'North', refs: [t1, t2] }), itemMenuTitle({ name: null, refs: [t1] })]).toEqual(['North', '2 items', 'Item']);
  });

  it.each<[string, Parameters<typeof folderMenuEntries>[0], string[]]>([
    ['a top folder', { name: 'W', top: true, empty: false, allHidden: false, hasInside: true, newSubfolder: run, rename: run, selectContents: run, setVisible: run, collapseInside: run, moveTo: run, ungroup: run, remove: run }, ['New subfolder', 'Rename', '—', 'Select contents', 'Hide all', 'Collapse all inside', '—', 'Move to…', '—', 'Ungroup', 'Delete folder…']],
    ['an empty subfolder', { name: 'W', top: false, empty: true, allHidden: true, hasInside: false, newSubfolder: run, selectContents: run, setVisible: run, collapseInside: run, remove: run }, ['Select contents (This folder is empty)', '—', 'Delete folder…']],
  ])('folder menu: %s', (_name, input, expected) => {
    expect(labels(folderMenuEntries(input))).toEqual(expected);
  });
});
