import { describe, expect, it } from 'vitest';
import type { SiteAddKey } from '../kinds/kindFacts';
import { addListEntries } from './addList';
import { folderMenuEntries, itemMenuEntries, itemMenuTitle, type MenuEntries } from './menuEntries';

const run = () => {};
const labels = (entries: MenuEntries) =>
  entries.map((entry) => ('separator' in entry ? '—' : `${entry.label}${entry.reason ? ` (${entry.reason})` : ''}${entry.checked ? ' ✓' : ''}`));
const t1 = { kind: 'terrain' as const, id: 't1' };
const t2 = { kind: 'terrain' as const, id: 't2' };
const dive = { kind: 'plongee' as const, id: 'd' };
const p1 = { kind: 'poi' as const, id: 'p1' };
const p2 = { kind: 'poi' as const, id: 'p2' };

describe('row menus', () => {
  it.each<[string, Parameters<typeof itemMenuEntries>[0], string[]]>([
    ['one terrain with every action', { name: 'North', refs: [t1], special: false, allHidden: false, goTo: run, rename: run, folderWith: run, setVisible: run, remove: run }, ['Go to', 'Rename', '—', 'New folder with item', '—', 'Hide', '—', 'Delete…']],
    ['two hidden terrains', { name: 'North', refs: [t1, t2], special: false, allHidden: true, frame: run, rename: run, moveTo: run, folderWith: run, setVisible: run, remove: run }, ['Frame all', '—', 'Move 2 terrains to…', 'New folder with 2 terrains', '—', 'Show', '—', 'Delete 2 terrains…']],
    ['a dive: no eye, no delete', { name: 'Dive 1', refs: [dive], special: false, allHidden: false, goTo: run, setVisible: run, remove: run }, ['Go to']],
    ['the seabed row', { name: 'Seabed', refs: [], special: true, allHidden: true, goTo: run, rename: run, setVisible: run, remove: run }, ['Go to', '—', 'Show']],
    ['no handlers leave no separators', { name: null, refs: [t1], special: false, allHidden: null }, []],
    ['a filed terrain', { name: 'North', refs: [t1], special: false, allHidden: false, goTo: run, moveTo: run, removeFromFolder: run, remove: run }, ['Go to', '—', 'Move to…', 'Remove from folder', '—', 'Delete…']],
    ['two filed points', { name: 'Anchor', refs: [p1, p2], special: false, allHidden: false, frame: run, moveTo: run, removeFromFolder: run, setVisible: run, exportAs: run, remove: run }, ['Frame all', '—', 'Move 2 points to…', 'Remove from folder', '—', 'Hide', 'Export', '—', 'Delete 2 points…']],
  ])('item menu: %s', (_name, input, expected) => {
    expect(labels(itemMenuEntries(input))).toEqual(expected);
  });

  it('exports the points in each format', () => {
    const formats: string[] = [];
    const entries = itemMenuEntries({ name: 'Anchor', refs: [p1], special: false, allHidden: null, exportAs: (format) => formats.push(format) });
    const exported = entries.find((entry) => !('separator' in entry) && entry.label === 'Export');
    const children = exported && !('separator' in exported) ? (exported.children ?? []) : [];
    expect(labels(children)).toEqual(['CSV…', 'KML…', 'GeoJSON…']);
    for (const child of children) if (!('separator' in child)) child.run();
    expect(formats).toEqual(['csv', 'kml', 'geojson']);
  });

  it('titles the item menu', () => {
    expect([itemMenuTitle({ name: 'North', refs: [t1] }), itemMenuTitle({ name: 'North', refs: [t1, t2] }), itemMenuTitle({ name: null, refs: [t1] })]).toEqual(['North', '2 items', 'Item']);
  });

  it.each<[string, Parameters<typeof folderMenuEntries>[0], string[]]>([
    ['a top folder', { name: 'W', top: true, empty: false, allHidden: false, hasInside: true, first: false, last: false, pointsTarget: false, newSubfolder: run, rename: run, selectContents: run, setVisible: run, collapseInside: run, moveTo: run, ungroup: run, remove: run }, ['New subfolder', 'Rename', '—', 'Select contents', 'Hide all', 'Collapse all inside', '—', 'Move to…', '—', 'Ungroup', 'Delete folder…']],
    ['an empty subfolder', { name: 'W', top: false, empty: true, allHidden: true, hasInside: false, first: false, last: false, pointsTarget: false, newSubfolder: run, selectContents: run, setVisible: run, collapseInside: run, remove: run }, ['Select contents (This folder is empty)', '—', 'Delete folder…']],
    [
      'the only folder, with the add list and point filing',
      { name: 'W', top: true, empty: false, allHidden: false, hasInside: false, first: true, last: true, pointsTarget: true, addList: [{ label: 'Measure', run }], moveUp: run, moveDown: run, moveTo: run, newPointsHere: run },
      ['Add to this folder', '—', 'Move up (Already first)', 'Move down (Already last)', 'Move to…', 'New points go here ✓'],
    ],
    ['an empty add list hides its entry', { name: 'W', top: true, empty: false, allHidden: false, hasInside: false, first: false, last: true, pointsTarget: false, addList: [], moveUp: run, moveDown: run }, ['Move up', 'Move down (Already last)']],
  ])('folder menu: %s', (_name, input, expected) => {
    expect(labels(folderMenuEntries(input))).toEqual(expected);
  });

  it.each<[string, boolean, (key: SiteAddKey) => boolean, string[]]>([
    ['without a terrain', false, () => true, ['Place a point (Needs a terrain)', 'Measure (Needs a terrain)', '—', 'Import terrain…', 'Import imagery… (Needs a terrain)', 'Import shapefile… (Needs a terrain)', 'Import 3D model…', 'Import CTD casts…']],
    ['with a terrain, imports only', true, (key) => key !== 'poi' && key !== 'mesure', ['Import terrain…', 'Import imagery…', 'Import shapefile…', 'Import 3D model…', 'Import CTD casts…']],
    ['placing only', true, (key) => key === 'poi' || key === 'mesure', ['Place a point', 'Measure']],
  ])('add list %s', (_name, terrainPresent, allowed, expected) => {
    expect(labels(addListEntries({ terrainPresent, allowed, add: run }))).toEqual(expected);
  });

  it('an add entry adds its key', () => {
    const added: SiteAddKey[] = [];
    const entries = addListEntries({ terrainPresent: true, allowed: () => true, add: (key) => added.push(key) });
    for (const entry of entries) if (!('separator' in entry)) entry.run();
    expect(added).toEqual(['poi', 'mesure', 'terrain', 'imagery', 'vector', 'model', 'ctd']);
  });
});
