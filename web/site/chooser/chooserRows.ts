import { normalizeText } from '../../shell';
import { canNestFolder, PLACE_TOO_DEEP } from '../folders/placement';
import { countPhrase, siteRefKey, type SiteRef } from '../folders/siteRef';
import type { SiteFolder } from '../folders/types';

export type ChooserPayload = { sorte: 'dossier'; id: string } | { sorte: 'elements'; refs: readonly SiteRef[] };

export type ChooserTarget = { vers: 'dossier'; id: string } | { vers: 'racine' } | { vers: 'nouveau'; nom?: string };

export interface ChooserRow {
  label: string;
  target: ChooserTarget;
  indent: boolean;
  current: boolean;
  /** A disabled row says why. */
  reason?: string;
}

const ALREADY_HERE = 'Already here';

export function chooserTitle(payload: ChooserPayload, folders: readonly SiteFolder[]): string {
  if (payload.sorte === 'dossier') return `Move ${folders.find((f) => f.id === payload.id)?.name ?? 'folder'} to`;
  return `Move ${countPhrase(payload.refs)} to`;
}

/** The chooser's rows for a payload, narrowed by the search text. */
export function chooserRows(payload: ChooserPayload, folders: readonly SiteFolder[], filing: ReadonlyMap<string, string>, search: string): ChooserRow[] {
  const wanted = normalizeText(search);
  const searching = wanted !== '';
  const matches = (name: string) => !searching || normalizeText(name).includes(wanted);
  const byId = new Map(folders.map((f) => [f.id, f]));
  if (payload.sorte === 'dossier') {
    const me = byId.get(payload.id);
    const parent = me?.parentId ?? null;
    const rows: ChooserRow[] = [];
    if (matches('Top level')) rows.push({ label: 'Top level', target: { vers: 'racine' }, indent: false, current: parent === null, reason: parent === null ? ALREADY_HERE : undefined });
    for (const folder of folders) {
      if (folder.parentId !== null || folder.id === payload.id || !matches(folder.name)) continue;
      const current = folder.id === parent;
      const reason = current ? ALREADY_HERE : canNestFolder(payload.id, folder.id, folders) ? undefined : PLACE_TOO_DEEP;
      rows.push({ label: folder.name, target: { vers: 'dossier', id: folder.id }, indent: false, current, reason });
    }
    if (searching && rows.length === 0) rows.push({ label: `New folder “${search.trim()}”`, target: { vers: 'nouveau', nom: search.trim() }, indent: false, current: false });
    return rows;
  }
  const homes = new Set(payload.refs.map((ref) => filing.get(siteRefKey(ref)) ?? null));
  const common = homes.size === 1 ? [...homes][0] : undefined;
  const rows: ChooserRow[] = [];
  if (!(homes.size === 1 && common === null) && matches('Not in a folder')) rows.push({ label: 'Not in a folder', target: { vers: 'racine' }, indent: false, current: false });
  let found = 0;
  for (const folder of folders) {
    const parent = folder.parentId ? byId.get(folder.parentId) : undefined;
    if (!matches(folder.name)) continue;
    found += 1;
    const current = common === folder.id;
    rows.push({
      label: searching && parent ? `${parent.name} › ${folder.name}` : folder.name,
      target: { vers: 'dossier', id: folder.id },
      indent: !searching && parent !== undefined,
      current,
      reason: current ? ALREADY_HERE : undefined,
    });
  }
  if (searching && found === 0) rows.push({ label: `New folder “${search.trim()}”`, target: { vers: 'nouveau', nom: search.trim() }, indent: false, current: false });
  rows.push({ label: 'New folder…', target: { vers: 'nouveau' }, indent: false, current: false });
  return rows;
}

/** Enter while searching takes the first row that can be chosen. */
export const firstEnabled = (rows: readonly ChooserRow[]): ChooserRow | undefined => rows.find((row) => row.reason === undefined);
