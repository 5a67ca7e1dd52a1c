import { describe, expect, it } from 'vitest';
import type { MenuEntries } from './menuEntries';
import { familyMenuEntries, listMenuEntries } from './sectionMenus';

const run = () => {};
const labels = (entries: MenuEntries) =>
  entries.map((entry) => ('separator' in entry ? '—' : `${entry.label}${entry.reason ? ` (${entry.reason})` : ''}${entry.checked ? ' ✓' : ''}`));
const place = [{ label: 'Place a point', shortcut: 'P', run }];

describe('section menus', () => {
  it.each<[string, Parameters<typeof familyMenuEntries>[0], string[]]>([
    ['points with groups', { add: place, allHidden: false, empty: false, hasGroups: true, setVisible: run, collapseGroups: run, selectAll: run }, ['Place a point', '—', 'Hide all', 'Collapse all groups', 'Select all']],
    ['an empty family without add', { add: [], allHidden: true, empty: true, hasGroups: false, setVisible: run, collapseGroups: run, selectAll: run }, []],
    ['hidden terrains', { add: [], allHidden: true, empty: false, hasGroups: false, setVisible: run }, ['Show all']],
  ])('family menu: %s', (_name, input, expected) => {
    expect(labels(familyMenuEntries(input))).toEqual(expected);
  });

  it.each<[string, Parameters<typeof listMenuEntries>[0], string[]]>([
    ['everything', { newFolder: run, expandAll: run, collapseAll: run, emptyFoldersShown: true, setEmptyFoldersShown: run }, ['New folder', '—', 'Expand all', 'Collapse all', '—', 'Show empty folders ✓']],
    ['no folders can be made', { expandAll: run, collapseAll: run, emptyFoldersShown: null, setEmptyFoldersShown: run }, ['Expand all', 'Collapse all']],
    [
      'with points',
      { expandAll: run, emptyFoldersShown: null, editPoiTypes: run, poiClustering: true, setPoiClustering: run, exportAllPois: run },
      ['Expand all', '—', 'Point types…', 'Group far points in 3D ✓', 'Export all points'],
    ],
    ['points without a clustering state', { editPoiTypes: run, poiClustering: null, setPoiClustering: run }, ['Point types…']],
  ])('list menu: %s', (_name, input, expected) => {
    expect(labels(listMenuEntries(input))).toEqual(expected);
  });

  it('toggles the empty folders setting', () => {
    const seen: boolean[] = [];
    const [entry] = listMenuEntries({ emptyFoldersShown: false, setEmptyFoldersShown: (shown) => seen.push(shown) });
    if (!('separator' in entry)) entry.run();
    expect(seen).toEqual([true]);
  });

  it('turns the grouping off and exports all points in the chosen format', () => {
    const grouped: boolean[] = [];
    const formats: string[] = [];
    const entries = listMenuEntries({ poiClustering: true, setPoiClustering: (on) => grouped.push(on), exportAllPois: (format) => formats.push(format) });
    const [group, exportAll] = entries.filter((entry): entry is Exclude<typeof entry, { separator: true }> => !('separator' in entry));
    group.run();
    expect(exportAll.children?.map((child) => ('separator' in child ? '—' : child.label))).toEqual(['CSV…', 'KML…', 'GeoJSON…']);
    const kml = exportAll.children?.[1];
    if (kml && !('separator' in kml)) kml.run();
    expect(grouped).toEqual([false]);
    expect(formats).toEqual(['kml']);
  });
});
