import { countPhrase, type SiteRef } from '../folders/siteRef';
import { poiExportFormats, type PoiExportFormat } from '../../pois';
import { SEPARATOR, tidySeparators, type Separated } from './separators';

export interface MenuEntry {
  label: string;
  shortcut?: string;
  danger?: boolean;
  checked?: boolean;
  /** A disabled entry says why. */
  reason?: string;
  /** Opens a submenu instead of acting. */
  children?: Separated<MenuEntry>[];
  run: () => void;
}

export type MenuEntries = Separated<MenuEntry>[];

const noop = () => {};

/** What an item menu may offer; a missing action hides its entry. */
export interface ItemMenuInput {
  name: string | null;
  refs: readonly SiteRef[];
  /** The seabed and forecast rows: go to and the eye only. */
  special: boolean;
  /** null: visibility unknown. */
  allHidden: boolean | null;
  goTo?: () => void;
  frame?: () => void;
  rename?: () => void;
  folderWith?: () => void;
  moveTo?: () => void;
  setVisible?: (visible: boolean) => void;
  duplicate?: () => void;
  /** Given only when some of the items are filed. */
  removeFromFolder?: () => void;
  /** Given only when every item is a point. */
  exportAs?: (format: PoiExportFormat) => void;
  remove?: () => void;
}

const EXPORT_FORMATS: readonly PoiExportFormat[] = ['csv', 'kml', 'geojson'];

/** The points' export formats, as a submenu. */
export const exportChildren = (exportAs: (format: PoiExportFormat) => void): MenuEntry[] =>
  EXPORT_FORMATS.map((format) => ({ label: `${poiExportFormats[format].filterName}…`, run: () => exportAs(format) }));

export function itemMenuTitle(input: Pick<ItemMenuInput, 'name' | 'refs'>): string {
  if (input.refs.length >= 2) return `${input.refs.length} items`;
  return input.name ?? 'Item';
}

export function itemMenuEntries(input: ItemMenuInput): MenuEntries {
  const several = input.refs.length >= 2;
  const phrase = countPhrase(input.refs);
  const allDives = input.refs.length > 0 && input.refs.every((ref) => ref.kind === 'plongee');
  const eye =
    input.setVisible && input.allHidden !== null && !allDives
      ? { label: input.allHidden ? 'Show' : 'Hide', shortcut: 'Space', run: () => input.setVisible!(input.allHidden === true) }
      : null;
  const look = several ? input.frame && { label: 'Frame all', shortcut: 'F', run: input.frame } : input.goTo && { label: 'Go to', shortcut: 'F', run: input.goTo };
  if (input.special) return tidySeparators<MenuEntry>([look, SEPARATOR, eye]);
  return tidySeparators<MenuEntry>([
    look,
    !several && input.rename && { label: 'Rename', shortcut: 'F2', run: input.rename },
    SEPARATOR,
    input.moveTo && { label: several ? `Move ${phrase} to…` : 'Move to…', shortcut: 'Ctrl Shift M', run: input.moveTo },
    input.folderWith && { label: several ? `New folder with ${phrase}` : 'New folder with item', shortcut: 'Ctrl G', run: input.folderWith },
    input.removeFromFolder && { label: 'Remove from folder', run: input.removeFromFolder },
    SEPARATOR,
    eye,
    !several && input.refs[0]?.kind === 'model' && input.duplicate && { label: 'Duplicate', run: input.duplicate },
    input.exportAs && {
      label: 'Export',
      children: exportChildren(input.exportAs),
      run: noop,
    },
    SEPARATOR,
    !allDives && input.remove && { label: several ? `Delete ${phrase}…` : 'Delete…', shortcut: 'Del', danger: true, run: input.remove },
  ]);
}

export interface FolderMenuInput {
  name: string;
  top: boolean;
  empty: boolean;
  /** Nothing under it is shown. */
  allHidden: boolean;
  hasInside: boolean;
  first: boolean;
  last: boolean;
  /** The folder new points are filed into. */
  pointsTarget: boolean;
  /** The add list, filed into this folder. */
  addList?: MenuEntries;
  newSubfolder?: () => void;
  rename?: () => void;
  selectContents?: () => void;
  setVisible?: (visible: boolean) => void;
  collapseInside?: () => void;
  moveUp?: () => void;
  moveDown?: () => void;
  moveTo?: () => void;
  newPointsHere?: () => void;
  ungroup?: () => void;
  remove?: () => void;
}

export function folderMenuEntries(input: FolderMenuInput): MenuEntries {
  return tidySeparators<MenuEntry>([
    input.addList && input.addList.length > 0 && { label: 'Add to this folder', children: input.addList, run: noop },
    input.top && input.newSubfolder && { label: 'New subfolder', run: input.newSubfolder },
    input.rename && { label: 'Rename', shortcut: 'F2', run: input.rename },
    SEPARATOR,
    input.selectContents && { label: 'Select contents', shortcut: 'Ctrl click', reason: input.empty ? 'This folder is empty' : undefined, run: input.selectContents },
    input.setVisible && !input.empty && { label: input.allHidden ? 'Show all' : 'Hide all', run: () => input.setVisible!(input.allHidden) },
    input.collapseInside && input.hasInside && { label: 'Collapse all inside', shortcut: 'Alt click', run: input.collapseInside },
    SEPARATOR,
    input.moveUp && { label: 'Move up', shortcut: 'Alt ↑', reason: input.first ? 'Already first' : undefined, run: input.moveUp },
    input.moveDown && { label: 'Move down', shortcut: 'Alt ↓', reason: input.last ? 'Already last' : undefined, run: input.moveDown },
    input.moveTo && { label: 'Move to…', shortcut: 'Ctrl Shift M', run: input.moveTo },
    input.newPointsHere && { label: 'New points go here', checked: input.pointsTarget, run: input.newPointsHere },
    SEPARATOR,
    input.ungroup && { label: 'Ungroup', shortcut: 'Ctrl Shift G', run: input.ungroup },
    input.remove && { label: 'Delete folder…', shortcut: 'Del', danger: true, run: input.remove },
  ]);
}
