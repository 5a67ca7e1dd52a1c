import { SEPARATOR, tidySeparators } from './separators';
import { exportChildren, type MenuEntries, type MenuEntry } from './menuEntries';
import type { PoiExportFormat } from '../../pois';

export const LIST_MENU_WIDTH = 248;

export interface FamilyMenuInput {
  /** The family's own add entry, from the add list. */
  add: MenuEntries;
  /** Nothing in the family is shown. */
  allHidden: boolean;
  empty: boolean;
  hasGroups: boolean;
  setVisible?: (visible: boolean) => void;
  collapseGroups?: () => void;
  selectAll?: () => void;
}

export function familyMenuEntries(input: FamilyMenuInput): MenuEntries {
  return tidySeparators<MenuEntry>([
    ...input.add,
    SEPARATOR,
    input.setVisible && !input.empty && { label: input.allHidden ? 'Show all' : 'Hide all', run: () => input.setVisible!(input.allHidden) },
    input.hasGroups && input.collapseGroups && { label: 'Collapse all groups', run: input.collapseGroups },
    input.selectAll && !input.empty && { label: 'Select all', shortcut: 'Ctrl A', run: input.selectAll },
  ]);
}

export interface ListMenuInput {
  newFolder?: () => void;
  expandAll?: () => void;
  collapseAll?: () => void;
  /** null: the list has no such setting. */
  emptyFoldersShown?: boolean | null;
  setEmptyFoldersShown?: (shown: boolean) => void;
  /** The points' entries, given only while the project has points and their handler exists. */
  editPoiTypes?: () => void;
  /** null: no clustering setting to show. */
  poiClustering?: boolean | null;
  setPoiClustering?: (on: boolean) => void;
  exportAllPois?: (format: PoiExportFormat) => void;
}

export function listMenuEntries(input: ListMenuInput): MenuEntries {
  const shown = input.emptyFoldersShown;
  const clustering = input.poiClustering;
  return tidySeparators<MenuEntry>([
    input.newFolder && { label: 'New folder', shortcut: 'Ctrl Shift N', run: input.newFolder },
    SEPARATOR,
    input.expandAll && { label: 'Expand all', run: input.expandAll },
    input.collapseAll && { label: 'Collapse all', run: input.collapseAll },
    SEPARATOR,
    input.setEmptyFoldersShown &&
      typeof shown === 'boolean' && { label: 'Show empty folders', checked: shown, run: () => input.setEmptyFoldersShown!(!shown) },
    SEPARATOR,
    input.editPoiTypes && { label: 'Point types…', run: input.editPoiTypes },
    input.setPoiClustering &&
      typeof clustering === 'boolean' && { label: 'Group far points in 3D', checked: clustering, run: () => input.setPoiClustering!(!clustering) },
    input.exportAllPois && { label: 'Export all points', children: exportChildren(input.exportAllPois), run: () => {} },
  ]);
}
