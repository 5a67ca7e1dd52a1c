import { countPhrase, type SiteRef } from '../folders/siteRef';
import type { DragPayload, DropTarget } from './types';

export const WAVES_STAY = 'The wave forecast stays in its place';
export const FOLDERS_ABOVE_FAMILIES = 'Folders stay above the families';
export const MOVE_CANCELLED = 'Move cancelled.';

export const onlyKindText = (many: string, family: string) => `Only ${many} go in ${family}`;

/** The badge of the pill: the count from two on. */
export function badgeText(count: number): string {
  if (count < 2) return '';
  return count > 999 ? '999+' : String(count);
}

/** The pressed item's name for one ref, else the count phrase. */
export function itemsPhrase(refs: readonly SiteRef[], nameOf: (key: string) => string | null): string {
  if (refs.length === 1) {
    const name = nameOf(`${refs[0].kind}:${refs[0].id}`);
    if (name) return name;
  }
  return countPhrase(refs);
}

export function dragStartText(payload: DragPayload, nameOf: (key: string) => string | null): string {
  const what = payload.sorte === 'dossier' ? `folder ${nameOf(payload.key) ?? ''}` : itemsPhrase(payload.refs, nameOf);
  return `Dragging ${what}. Press Escape to cancel.`;
}

/** What a target that has stayed says to a screen reader. */
export function targetAnnouncement(target: DropTarget): string {
  if (target.etat === 'rien') return '';
  if (target.etat === 'interdit') return `Can't drop here. ${target.texte}.`;
  if (target.etat === 'deja') return `${target.texte}.`;
  if (target.cible?.sorte === 'nouveau-dossier') return 'Over New folder.';
  switch (target.tete) {
    case 'Move above':
      return `Above ${target.nom}.`;
    case 'Move below':
      return `Below ${target.nom}.`;
    case 'Move into':
      return `Into ${target.nom}.`;
    default:
      return `Over ${target.nom}.`;
  }
}
