import { kindDeletable } from '../kinds/kindFacts';
import type { SiteRef } from '../folders/siteRef';

export interface DeleteHandlers {
  /** The site controller's bulk delete. */
  items?: boolean;
  /** The points' bulk delete. */
  pois?: boolean;
  /** The kind's own delete, which asks first. */
  asking?: (ref: SiteRef) => boolean;
}

export type DeleteRoute =
  | { via: 'items'; refs: SiteRef[] }
  | { via: 'pois'; ids: string[] }
  | { via: 'asking'; ref: SiteRef }
  | null;

/** Where a delete of the list's selection goes; null when nothing can delete it. */
export function routeDelete(refs: readonly SiteRef[], can: DeleteHandlers): DeleteRoute {
  const live = refs.filter((ref) => kindDeletable(ref.kind));
  if (live.length === 0) return null;
  if (refs.length >= 2) {
    if (can.items) return { via: 'items', refs: live };
    if (can.pois && live.every((ref) => ref.kind === 'poi')) return { via: 'pois', ids: live.map((ref) => ref.id) };
    return null;
  }
  const [ref] = live;
  if (can.asking?.(ref)) return { via: 'asking', ref };
  if (can.items) return { via: 'items', refs: [ref] };
  return null;
}
