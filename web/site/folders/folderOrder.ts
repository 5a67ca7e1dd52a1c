import { compareNatural, normalizeText } from '../../shell';
import { effectiveParents } from './folderRecord';
import { DEFAULT_FOLDER_NAME, type SiteFolder } from './types';

export function compareFolders(a: SiteFolder, b: SiteFolder): number {
  return a.sortOrder - b.sortOrder || compareNatural(a.name, b.name);
}

/** Display order: each top folder followed by its subfolders; folders deeper than that last. */
export function orderSiteFolders(folders: readonly SiteFolder[]): SiteFolder[] {
  const sorted = [...folders].sort(compareFolders);
  const parents = effectiveParents(sorted);
  const out: SiteFolder[] = [];
  const placed = new Set<string>();
  for (const top of sorted) {
    if (parents.get(top.id) !== null) continue;
    out.push(top);
    placed.add(top.id);
    for (const child of sorted) {
      if (parents.get(child.id) === top.id) {
        out.push(child);
        placed.add(child.id);
      }
    }
  }
  for (const folder of sorted) if (!placed.has(folder.id)) out.push(folder);
  return out;
}

/** "New folder", or "New folder N" with the first N from 2 no sibling already uses. */
export function nextFolderName(folders: readonly SiteFolder[], parentId: string | null): string {
  const parents = effectiveParents(folders);
  const taken = new Set(folders.filter((folder) => parents.get(folder.id) === parentId).map((folder) => normalizeText(folder.name)));
  if (!taken.has(normalizeText(DEFAULT_FOLDER_NAME))) return DEFAULT_FOLDER_NAME;
  for (let n = 2; ; n += 1) {
    const name = `${DEFAULT_FOLDER_NAME} ${n}`;
    if (!taken.has(normalizeText(name))) return name;
  }
}
