import { effectiveParent, orderSiteFolders, type SiteFolder } from '../../site/folders/index';
import type { PoiType } from '../types/poiType';
import { poiTypeKeys, sortPoiTypes } from '../types/typeOrder';
import type { PoiMenuOption } from './PoiMenuPicker';

export const NO_TYPE = '';
export const NOT_FILED = '';
export const EDIT_TYPES = 'edit-types';
export const NEW_FOLDER = 'new-folder';

export const typeText = (type: Pick<PoiType, 'code' | 'label'>) => `${type.code} · ${type.label}`;

export function typeOptions(types: readonly PoiType[], withEdit: boolean): PoiMenuOption[] {
  const keys = poiTypeKeys(types);
  const shown = sortPoiTypes(types).filter((t) => !t.archived);
  const options: PoiMenuOption[] = shown.map((t) => ({
    value: t.id,
    label: typeText(t),
    colour: t.color,
    keyHint: keys.has(t.id) ? String(keys.get(t.id)) : '–',
  }));
  options.push({ value: NO_TYPE, label: 'No type', keyHint: '0' });
  if (withEdit) options.push({ value: EDIT_TYPES, label: 'Point types…', command: true, separated: true });
  return options;
}

/** Each folder in display order with its "<parent> / <name>" path, as the site list shows them. */
export function folderEntries(folders: readonly SiteFolder[]): { folder: SiteFolder; path: string; sub: boolean }[] {
  const ordered = orderSiteFolders(folders);
  const ids = new Set(ordered.map((f) => f.id));
  const byId = new Map(ordered.map((f) => [f.id, f]));
  return ordered.map((folder) => {
    const parentId = effectiveParent(folder, ids);
    const parent = parentId === null ? undefined : byId.get(parentId);
    return { folder, path: parent ? `${parent.name} / ${folder.name}` : folder.name, sub: parent !== undefined };
  });
}

export function folderOptions(folders: readonly SiteFolder[], withNew: boolean): PoiMenuOption[] {
  const options: PoiMenuOption[] = folderEntries(folders).map((e) => ({ value: e.folder.id, label: e.folder.name, indent: e.sub }));
  options.push({ value: NOT_FILED, label: 'Not filed' });
  if (withNew) options.push({ value: NEW_FOLDER, label: 'New folder…', command: true, separated: true });
  return options;
}
